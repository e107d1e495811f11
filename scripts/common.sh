# Shared by run.sh and test.sh: one configuration of build/ for both, and the timing.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Both commands configure build/ alike (warnings as errors included), so the one run
# second builds only what the first left out.
main_build=("$root/build" -DORVANE_WERROR=ON)
started=$SECONDS

# "3 min 12 s" since the command started.
elapsed() {
  local s=$((SECONDS - started))
  if ((s >= 60)); then echo "$((s / 60)) min $((s % 60)) s"; else echo "$s s"; fi
}

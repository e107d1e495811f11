#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
#   scripts/test.sh              normal build in build/ (shared with scripts/run.sh)
#   scripts/test.sh --sanitize   AddressSanitizer + UBSan build in build-asan/
set -euo pipefail
source "$(dirname "$0")/common.sh"
export LC_ALL=C.UTF-8
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-asan"
  echo "== Orvane: checking the Debian packages the tests need, then building everything"
  echo "   with AddressSanitizer and UBSan in build-asan/ (benchmarks left out) and running"
  echo "   the test suite."
  "$root/scripts/deps.sh" test
  "$root/scripts/build.sh" "$dir" -DORVANE_SANITIZE=ON -DORVANE_WERROR=ON -DORVANE_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir="$root/build"
  echo "== Orvane: checking the Debian packages the tests need, then building everything"
  echo "   (the programs, the tests and the benchmarks) in build/ and running the test suite."
  "$root/scripts/deps.sh" test
  "$root/scripts/build.sh" "${main_build[@]}"
fi
echo "== Built in $(elapsed). Running the tests."
cd "$dir"
status=0
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 || status=$?
echo "== Done in $(elapsed)."
echo "   One test or a group: cd ${dir#$root/} && ctest -R <regex> (ctest -N lists them)."
echo "   The program: $root/build/src/orvane; the package: cd build && cpack -G DEB (README, Install)."
exit $status

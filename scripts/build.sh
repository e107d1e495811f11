#!/usr/bin/env bash
# Configures and builds into a folder: build.sh BUILD_DIR [cmake options...] [-- targets...]
# Without targets it builds everything (the programs, the tests and the benchmarks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
options=()
while (($#)) && [ "$1" != "--" ]; do
  options+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift
targets=()
for t in "$@"; do targets+=(--target "$t"); done
# Re-running the configuration with the same options changes nothing, so a folder
# configured by one command is reused as it is by the other.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"

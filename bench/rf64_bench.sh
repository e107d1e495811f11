#!/usr/bin/env bash
# Recordings past 4 GiB: a 6 GiB RF64 recording (real audio, then sparse) and a RIFF
# recording just under 4 GiB that the tag pushes past the limit (to a new file, and in
# place over the "JUNK" placeholder recorders leave). For each: load, tag onto itself,
# tag to a new file, against cp followed by sync of the copy; wall time and peak memory.
# Prints figures; nothing is asserted. TMPDIR chooses the filesystem.
#   bench/rf64_bench.sh [GIB]     (BUILD=<folder> to choose the build folder)
set -euo pipefail
gib=${1:-6}

source "$(dirname "$0")/common.sh" rf64 riff_bench
bin="$build/bench/riff_bench"
echo "filesystem: $(df --output=fstype "$dir" | tail -n 1)"
printf '%-44s %10s %14s\n' step "wall (s)" "peak RSS (KiB)"
measure() {
    local label=$1
    shift
    /usr/bin/time -v "$@" >/dev/null 2>"$dir/time.txt"
    printf '%-44s %10s %14s\n' "$label" \
        "$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$dir/time.txt")" \
        "$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$dir/time.txt")"
}
run_case() {
    local title=$1 form=$2 sparse=${3:-}
    "$bin" make "$dir/rec.wav" $((gib * 1024)) "$form" $sparse >/dev/null
    sync
    echo "-- $title: $(stat -c %s "$dir/rec.wav") bytes"
    measure "load" "$bin" load "$dir/rec.wav"
    measure "cp, then sync of the copy" sh -c 'cp "$1" "$2" && sync "$2"' sh "$dir/rec.wav" "$dir/copy.wav"
    rm -f "$dir/copy.wav"
    sync
    measure "tag to a new file" "$bin" save "$dir/rec.wav" "$dir/out.wav"
    "$bin" load "$dir/out.wav" >/dev/null
    rm -f "$dir/out.wav"
    sync
    measure "tag onto itself" "$bin" inplace "$dir/rec.wav"
    measure "  ... and again" "$bin" inplace "$dir/rec.wav"
    echo "   form afterwards: $(head -c 4 "$dir/rec.wav")"
    rm -f "$dir/rec.wav"
    sync
}
run_case "RF64, ${gib} GiB of audio" rf64
run_case "RF64, ${gib} GiB of audio, sparse" rf64 sparse
run_case "RIFF just under 4 GiB, no placeholder" near
run_case "RIFF just under 4 GiB with the JUNK placeholder" near-placeholder

#!/usr/bin/env bash
# Times orvane-tag show on files built to make a reader slow or greedy: a recording whose
# header was never finished (an empty "data" chunk, then MIB of zeros, default 64), the
# same with real zero bytes instead of a sparse hole, and a picture full of FF FE byte
# pairs (KIB, default 1024). Prints wall time and peak memory; nothing is asserted.
#   bench/hostile_bench.sh [MIB] [KIB]     (BUILD=<folder> to choose the build folder)
set -euo pipefail
mib=${1:-64}
kib=${2:-1024}

source "$(dirname "$0")/common.sh" hostile orvane-tag
tag="$build/src/orvane-tag"

python3 - "$dir" "$mib" "$kib" <<'PY'
import struct, sys
folder, mib, kib = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
fmt = struct.pack('<4sIHHIIHH', b'fmt ', 16, 1, 2, 48000, 192000, 4, 16)
head = b'RIFF' + struct.pack('<I', 4 + len(fmt) + 8) + b'WAVE' + fmt + b'data' + struct.pack('<I', 0)
with open(folder + '/sparse.wav', 'wb') as f:
    f.write(head)
    f.truncate(len(head) + (mib << 20))
with open(folder + '/zeros.wav', 'wb') as f:
    f.write(head)
    block = bytes(1 << 20)
    for _ in range(mib):
        f.write(block)
soi = bytes.fromhex('ffd8ffe000104a46494600010100000100010000')
with open(folder + '/fffe.jpg', 'wb') as f:
    f.write(soi + b'\xff\xfe' * (kib * 512))
PY
sync

printf '%-44s %12s %16s\n' "orvane-tag show on" "wall (s)" "peak RSS (KiB)"
measure() {
    local label=$1
    shift
    /usr/bin/time -v "$@" >/dev/null 2>"$dir/time.txt" || true
    printf '%-44s %12s %16s\n' "$label" \
        "$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$dir/time.txt")" \
        "$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$dir/time.txt")"
}
measure "unfinished header, ${mib} MiB sparse zeros" "$tag" show "$dir/sparse.wav"
measure "unfinished header, ${mib} MiB written zeros" "$tag" show "$dir/zeros.wav"
measure "picture of ${kib} KiB of FF FE pairs" "$tag" show "$dir/fffe.jpg"
measure "  the same, --json" "$tag" show --json "$dir/fffe.jpg"

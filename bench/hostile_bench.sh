#!/usr/bin/env bash
# Times orvane-tag show on files built to make a reader slow or greedy: a recording whose
# header was never finished (an empty "data" chunk, then MIB of zeros, default 64), the
# same with real zero bytes instead of a sparse hole, a picture full of FF FE byte pairs
# (KIB, default 1024), recordings of 1 and 2 million empty chunks and one of 16 MB at the
# limit of 100000 chunks; then orvane-tag embed on recordings holding 300000 and 99998
# empty old "SML " chunks, to a new file and in place. Prints wall time and peak memory;
# nothing is asserted.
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
audio = b'data' + struct.pack('<I', 4) + bytes(4)
def chunks(name, count, chunk):
    with open(folder + '/' + name, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', 4 + len(fmt) + len(audio) + count * len(chunk)))
        f.write(b'WAVE' + fmt + audio)
        f.write(chunk * count)
chunks('chunks-1m.wav', 1000000, b'abcd' + bytes(4))
chunks('chunks-2m.wav', 2000000, b'abcd' + bytes(4))
chunks('chunks-limit-16mb.wav', 99998, b'abcd' + struct.pack('<I', 152) + bytes(152))
chunks('sml-300k.wav', 300000, b'SML ' + bytes(4))
chunks('sml-limit.wav', 99998, b'SML ' + bytes(4))
with open(folder + '/station.sml', 'w') as f:
    f.write('<KOVA_Station><TitleBlock/></KOVA_Station>')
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
measure "1000000 empty chunks (8 MB)" "$tag" show "$dir/chunks-1m.wav"
measure "2000000 empty chunks (16 MB)" "$tag" show "$dir/chunks-2m.wav"
measure "99998 chunks of 160 bytes (16 MB)" "$tag" show "$dir/chunks-limit-16mb.wav"
measure "  the same, --json" "$tag" show --json "$dir/chunks-limit-16mb.wav"
echo
printf '%-44s %12s %16s\n' "orvane-tag embed on" "wall (s)" "peak RSS (KiB)"
for f in sml-300k sml-limit; do
    label="300000 old documents (2.4 MB; refused)"
    [ "$f" = sml-limit ] && label="99998 old documents (0.8 MB)"
    measure "$label, to a new file" "$tag" embed --sml "$dir/station.sml" "$dir/$f.wav" \
        -o "$dir/$f-tagged.wav"
    measure "  the same, in place" "$tag" embed --sml "$dir/station.sml" "$dir/$f.wav"
done

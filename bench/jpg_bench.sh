#!/usr/bin/env bash
# Times orvane-tag on pictures: a picture followed by a trailer of MIB (default 1024 MiB;
# 0 leaves these out), of random bytes and sparse, shown, read and tagged to a new file
# and in place; and COUNT pictures of about 1.4 MB (default 200) tagged into another
# folder in one call.
# Every copy is paired with cp followed by sync of the copy, in the same run. Prints wall
# time, peak memory and the disk space each step took; nothing is asserted. Runs in
# TMPDIR's filesystem and, as root, also in scratch XFS and btrfs filesystems (loop
# images beside the scratch folder), where copies can share blocks.
# The many pictures are timed REPEAT times (default 3), cp and embed in turn, as the
# flushes of a shared disk vary.
#   bench/jpg_bench.sh [MIB] [COUNT]     (BUILD=<folder>, REPEAT=<n>)
set -euo pipefail
mib=${1:-1024}
count=${2:-200}
repeat=${REPEAT:-3}

source "$(dirname "$0")/common.sh" jpg orvane-tag
tag="$build/src/orvane-tag"
mounts=()
cleanup() {
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
    rm -rf "$dir"
}
trap cleanup EXIT
cp "$root/resources/GeneratedSML.xml" "$dir/station.sml"

# A picture of about 1.4 MB: noise compresses little.
python3 - "$dir/noise.ppm" <<'PY'
import os, sys
w, h = 1440, 1040
with open(sys.argv[1], 'wb') as f:
    f.write(b'P6 %d %d 255\n' % (w, h) + os.urandom(w * h * 3))
PY
cjpeg -quality 92 "$dir/noise.ppm" >"$dir/picture.jpg"
rm "$dir/noise.ppm"
echo "picture: $(stat -c %s "$dir/picture.jpg") bytes; trailers of $mib MiB; $count pictures"

used() { sync -f "$1"; df --output=used -k "$1" | tail -n 1; }
measure() { # LABEL FOLDER COMMAND...
    local label=$1 folder=$2 before
    shift 2
    before=$(used "$folder")
    /usr/bin/time -v "$@" >/dev/null 2>"$dir/time.txt" || { cat "$dir/time.txt"; exit 1; }
    printf '  %-40s %10s %14s %14s\n' "$label" \
        "$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$dir/time.txt")" \
        "$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$dir/time.txt")" \
        "$((($(used "$folder") - before) / 1024))"
}
copy_and_sync() { cp "$1" "$2" && sync "$2"; }
export -f copy_and_sync

large_case() { # FOLDER KIND (random|sparse)
    local d=$1 kind=$2 src="$1/large.jpg"
    cp "$dir/picture.jpg" "$src"
    if [ "$kind" = random ]; then
        head -c $((mib << 20)) /dev/urandom >>"$src"
    else
        truncate -s +$((mib << 20)) "$src"
        printf 'end of the trailer' >>"$src"
    fi
    sync
    echo " picture + $mib MiB $kind trailer: $(stat -c %s "$src") bytes"
    measure "show" "$d" "$tag" show "$src"
    measure "cp, then sync of the copy" "$d" bash -c 'copy_and_sync "$0" "$1"' "$src" "$d/copy.jpg"
    rm -f "$d/copy.jpg"
    measure "embed -o new file (synced)" "$d" "$tag" embed --sml "$dir/station.sml" "$src" -o "$d/out.jpg"
    measure "extract from it" "$d" "$tag" extract "$d/out.jpg"
    rm -f "$d/out.jpg"
    measure "embed in place (synced)" "$d" "$tag" embed --sml "$dir/station.sml" "$src"
    measure "  ... again" "$d" "$tag" embed --sml "$dir/station.sml" "$src"
    rm -f "$src"
    sync
}

many_case() { # FOLDER
    local d=$1
    mkdir -p "$d/in"
    for i in $(seq 1 "$count"); do cp "$dir/picture.jpg" "$d/in/$i.jpg"; done
    sync
    echo " $count pictures of $(stat -c %s "$dir/picture.jpg") bytes into another folder"
    for r in $(seq 1 "$repeat"); do
        mkdir "$d/copies" "$d/tagged"
        measure "cp, then sync of each copy" "$d" bash -c \
            'for f in "$0"/in/*.jpg; do copy_and_sync "$f" "$0/copies/${f##*/}"; done' "$d"
        measure "embed --output-dir, 1 call" "$d" "$tag" embed --sml "$dir/station.sml" \
            --output-dir "$d/tagged" "$d"/in/*.jpg
        rm -rf "$d/copies" "$d/tagged"
        sync
    done
    rm -rf "$d/in"
}

run_in() { # FOLDER
    echo "filesystem: $(df --output=fstype "$1" | tail -n 1)"
    printf '  %-40s %10s %14s %14s\n' step "wall (s)" "peak RSS (KiB)" "new space (MiB)"
    if [ "$mib" -gt 0 ]; then
        large_case "$1" random
        large_case "$1" sparse
    fi
    many_case "$1"
}

run_in "$dir"
if [ "$(id -u)" -eq 0 ]; then
    for fs in xfs btrfs; do
        command -v "mkfs.$fs" >/dev/null || { echo "mkfs.$fs not installed"; continue; }
        truncate -s $((3 * mib + 1024))M "$dir/$fs.img"
        "mkfs.$fs" -q "$dir/$fs.img" >/dev/null
        mkdir "$dir/$fs"
        mount -o loop "$dir/$fs.img" "$dir/$fs"
        mounts+=("$dir/$fs")
        run_in "$dir/$fs"
        umount "$dir/$fs"
        rm -f "$dir/$fs.img"
    done
fi

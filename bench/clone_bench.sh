#!/usr/bin/env bash
# Runs bench/riff_bench.sh (default 1024 MiB of audio) on scratch XFS and btrfs
# filesystems that it makes and loop-mounts itself, so that the tagged copy's shared
# blocks ("new space") show what cloning saves. Needs the superuser and mkfs.xfs /
# mkfs.btrfs (scripts/deps.sh installs them). Prints figures; nothing is asserted.
#   bench/clone_bench.sh [MIB]     (BUILD=<folder> to choose the build folder)
set -euo pipefail
mib=${1:-1024}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/clone-bench.XXXXXX")
cleanup() {
    for fs in xfs btrfs; do
        mountpoint -q "$scratch/$fs" && umount "$scratch/$fs"
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
# Room for the recording, its tagged copy (which a clone does not need) and a rewrite.
size=$(((mib * 3 + 1024) << 20))
for fs in xfs btrfs; do
    mkdir "$scratch/$fs"
    truncate -s "$size" "$scratch/$fs.img"
    "mkfs.$fs" -q "$scratch/$fs.img" >/dev/null
    mount -o loop "$scratch/$fs.img" "$scratch/$fs"
    echo "== $fs"
    TMPDIR="$scratch/$fs" "$here/riff_bench.sh" "$mib"
done

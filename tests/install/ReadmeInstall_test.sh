#!/usr/bin/env bash
# The README's install line works as it is written, for root on a machine without sudo
# (as a fresh Debian installed without it) and for a user through sudo: run with stand-ins
# for cpack, apt and sudo that record what they were asked.
source "$(dirname "$0")/Common.sh" "$1"
readme=$(dirname "$0")/../../README.md
line=$(grep -m1 -E '^    cd build && cpack -G DEB' "$readme" | sed 's/^ *//')
[ -n "$line" ] || fail "the README has no install line"
echo "install line: $line"

stubs=$scratch/stubs
mkdir -p "$stubs" "$scratch/work/build"
cat >"$stubs/cpack" <<'STUB'
#!/bin/bash
: >orvane_1.0.0_amd64.deb
STUB
cat >"$stubs/apt" <<'STUB'
#!/bin/bash
echo "apt $* as ${RUN_AS:-root}" >>"$RECORD"
STUB
cat >"$stubs/sudo" <<'STUB'
#!/bin/bash
RUN_AS="root through sudo" "$@"
STUB
chmod +x "$stubs"/*
export RECORD=$scratch/record

run() { # PATH for the line; what apt must have been asked
    : >"$RECORD"
    (cd "$scratch/work" && PATH=$1 /bin/bash -c "$line") || fail "the line failed with PATH=$1"
    [ "$(cat "$RECORD")" = "$2" ] || fail "with PATH=$1: $(cat "$RECORD"), not: $2"
}
# Root without sudo: only the stand-ins for cpack and apt are there.
nosudo=$scratch/nosudo
mkdir -p "$nosudo"
cp "$stubs/cpack" "$stubs/apt" "$nosudo/"
run "$nosudo" "apt install ./orvane_1.0.0_amd64.deb as root"
# With sudo.
run "$stubs" "apt install ./orvane_1.0.0_amd64.deb as root through sudo"
echo "the README's install line works with and without sudo"

# Shared by the installation tests: installs the build into a scratch DESTDIR and offers
# skip/fail helpers. Usage in a test: source Common.sh BUILD_DIR.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dest=$scratch/dest
share=$dest/usr/share

# CTest counts exit status 77 as skipped.
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || skip "$1 is not installed ($2)"; }

install_tree() { DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null; }

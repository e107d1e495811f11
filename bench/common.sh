# The start every benchmark script shares: builds TARGET in Release into $BUILD (default
# /tmp/build-bench) and makes a scratch folder NAME-bench.XXXXXX under $TMPDIR (which so
# chooses the filesystem), removed at exit. Sets root, build and dir.
#   source "$(dirname "$0")/common.sh" NAME TARGET
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD:-/tmp/build-bench}
dir=$(mktemp -d "${TMPDIR:-/tmp}/$1-bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target "$2" >/dev/null

#!/usr/bin/env bash
# Installs what is missing, builds the program alone and starts it (arguments go to it).
set -euo pipefail
source "$(dirname "$0")/common.sh"
echo "== Orvane: checking the Debian packages the build needs, then building only the"
echo "   program (target 'orvane' and the libraries it links) in build/."
"$root/scripts/deps.sh" build
"$root/scripts/build.sh" "${main_build[@]}" -- orvane
echo "== Built in $(elapsed). Starting $root/build/src/orvane"
echo "   Next: scripts/test.sh builds the rest (orvane-tag, the tests) into the same build/ and"
echo "   runs the tests; then the package: cd build && cpack -G DEB (README, Install)."
exec "$root/build/src/orvane" "$@"

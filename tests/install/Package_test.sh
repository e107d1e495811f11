#!/usr/bin/env bash
# The .deb: named orvane_<version>_<arch>.deb, its library dependencies computed, clean
# for lintian (pedantic tags included), and its programs and manual pages work from the
# unpacked tree.
source "$(dirname "$0")/Common.sh" "$1"
need cpack "CMake's packager"
need dpkg-deb "package dpkg"
need lintian "package lintian"
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null) || fail "cpack"
deb=$(ls "$scratch"/orvane_*_"$(dpkg --print-architecture)".deb) || fail "no orvane_<version>_<arch>.deb"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6core6 libxml2 libjpeg62-turbo libc6; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
# Pedantic tags count as faults too: the package is to stay clean at every level but info.
said=$(lintian --pedantic --fail-on error,warning,pedantic "$deb" 2>&1) ||
    fail "lintian --pedantic reports errors, warnings or pedantic tags:
$said"
grep -v 'running with root privileges' <<<"$said" || true
dpkg-deb -x "$deb" "$scratch/root"
"$scratch/root/usr/bin/orvane-tag" --version | grep -q '^orvane-tag ' || fail "orvane-tag --version"
if command -v man >/dev/null; then
    man -l "$scratch/root/usr/share/man/man1/orvane-tag.1.gz" 2>/dev/null | grep -q "orvane-tag" ||
        fail "man -l orvane-tag.1.gz"
fi
echo "package $(basename "$deb") is clean"

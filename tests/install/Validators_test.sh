#!/usr/bin/env bash
# The installed desktop entry, metainfo and MIME package pass the freedesktop validators,
# and the MIME package tells SML documents by name and by content.
source "$(dirname "$0")/Common.sh" "$1"
install_tree
need desktop-file-validate "package desktop-file-utils"
need appstreamcli "package appstream"
need update-mime-database "package shared-mime-info"
desktop-file-validate "$share/applications/net.kova.orvane.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$share/metainfo/net.kova.orvane.metainfo.xml" ||
    fail "metainfo"
update-mime-database "$share/mime" 2>/dev/null || fail "MIME package"
grep -q '^50:application/x-kova-sml:\*\.sml$' "$share/mime/globs2" || fail "*.sml glob"
grep -q 'KOVA_Station application/x-kova-sml' "$share/mime/XMLnamespaces" || fail "root rule"
if command -v gio >/dev/null; then
    printf '<?xml version="1.0"?>\n<KOVA_Station><TitleBlock/></KOVA_Station>\n' >"$scratch/station"
    printf '<?xml version="1.0"?>\n<Other/>\n' >"$scratch/other"
    cp "$scratch/station" "$scratch/station.sml"
    type() { XDG_DATA_DIRS=$share:/usr/share gio info -a standard::content-type "$1" |
             sed -n 's/.*content-type: //p'; }
    [ "$(type "$scratch/station.sml")" = application/x-kova-sml ] || fail "station.sml"
    [ "$(type "$scratch/station")" = application/x-kova-sml ] || fail "station by content"
    [ "$(type "$scratch/other")" != application/x-kova-sml ] || fail "other XML taken for SML"
fi
echo "validators passed"

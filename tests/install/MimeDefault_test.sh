#!/usr/bin/env bash
# Installed beside a stock text editor (Debian's own desktop entry of it), Orvane is the
# default program for station documents only: an ordinary XML file still opens in the
# editor, WAV recordings and JPG pictures are not taken over. Checked with the desktop's
# own lookup (gio) in a scratch desktop environment: its own data, configuration and cache
# folders, so the machine's settings play no part.
source "$(dirname "$0")/Common.sh" "$1"
need gio "package libglib2.0-bin"
need update-desktop-database "package desktop-file-utils"
need update-mime-database "package shared-mime-info"
editor=$(dpkg -L vim-common 2>/dev/null | grep '/applications/vim.desktop$' || true)
[ -f "$editor" ] || skip "vim-common's desktop entry is not installed (scripts/deps.sh test)"
install_tree

# The machine's part: the freedesktop MIME types and the editor's entry.
system=$scratch/system
mkdir -p "$system/mime/packages" "$system/applications" "$scratch/home" "$scratch/config" \
    "$scratch/etc" "$scratch/bin"
cp /usr/share/mime/packages/freedesktop.org.xml "$system/mime/packages/"
cp "$editor" "$system/applications/"
update-mime-database "$system/mime" || fail "the freedesktop MIME database"
update-mime-database "$share/mime" || fail "the MIME package"
update-desktop-database "$system/applications" || fail "the editor's entry"
update-desktop-database "$share/applications" || fail "the desktop entry"
# The entries name their programs (TryExec): both are found on the path.
printf '#!/bin/sh\n' >"$scratch/bin/vim"
chmod +x "$scratch/bin/vim"
export PATH="$dest/usr/bin:$scratch/bin:$PATH"
export XDG_DATA_HOME=$scratch/home XDG_DATA_DIRS=$share:$system
export XDG_CONFIG_HOME=$scratch/config XDG_CONFIG_DIRS=$scratch/etc
unset XDG_CURRENT_DESKTOP

content_type() { gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p'; }
default_for() { gio mime "$1" | sed -n 's/^Default application for [^:]*: //p'; }

printf '<?xml version="1.0"?>\n<KOVA_Station><TitleBlock/></KOVA_Station>\n' >"$scratch/station"
cp "$scratch/station" "$scratch/station.sml"
# A station document whose root element follows a long comment, as station tools write.
{ printf '<?xml version="1.0"?>\n<!-- %s -->\n' "$(printf 'station notes %.0s' {1..150})"
  printf '<KOVA_Station><TitleBlock/></KOVA_Station>\n'; } >"$scratch/long-comment.sml"
printf '<?xml version="1.0"?>\n<rss version="2.0"><channel/></rss>\n' >"$scratch/feed.xml"
printf 'RIFF\044\0\0\0WAVEfmt \020\0\0\0\001\0\001\0\100\037\0\0\100\037\0\0\001\0\010\0data\0\0\0\0' \
    >"$scratch/night.wav"
printf '\377\330\377\340\0\020JFIF\0\001\001\0\0\001\0\001\0\0\377\331' >"$scratch/fall.jpg"

expect() { # FILE TYPE DEFAULT: the file's type and the program it opens in by default
    local type default
    type=$(content_type "$scratch/$1")
    [ "$type" = "$2" ] || fail "$1 is $type, not $2"
    default=$(default_for "$type")
    [ "$default" = "$3" ] || fail "$1 ($type) opens in '${default:-nothing}', not '${3:-nothing}'"
    echo "$1: $type, opens in ${default:-nothing}"
}
expect station.sml application/x-kova-sml net.kova.orvane.desktop
expect long-comment.sml application/x-kova-sml net.kova.orvane.desktop
# Told by its content where no name says otherwise.
expect station application/x-kova-sml net.kova.orvane.desktop
expect feed.xml application/xml vim.desktop
expect night.wav audio/x-wav ""
expect fall.jpg image/jpeg ""
echo "Orvane is the default for station documents only"

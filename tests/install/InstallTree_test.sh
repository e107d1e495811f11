#!/usr/bin/env bash
# The installed tree: programs, icon, desktop entry, metainfo, MIME package, manual pages,
# completion and documents, each where the freedesktop and Debian layouts want them; the
# programs answer from there and the manual pages say what their --help says.
source "$(dirname "$0")/Common.sh" "$1"
install_tree
for file in \
    bin/orvane bin/orvane-tag \
    share/icons/hicolor/scalable/apps/net.kova.orvane.svg \
    share/applications/net.kova.orvane.desktop \
    share/metainfo/net.kova.orvane.metainfo.xml \
    share/mime/packages/net.kova.orvane.xml \
    share/man/man1/orvane.1.gz share/man/man1/orvane-tag.1.gz \
    share/bash-completion/completions/orvane-tag \
    share/doc/orvane/copyright share/doc/orvane/changelog.gz; do
    [ -f "$dest/usr/$file" ] || fail "usr/$file is not installed"
done
[ -x "$dest/usr/bin/orvane" ] && [ -x "$dest/usr/bin/orvane-tag" ] || fail "programs not executable"

version=$(sed -n 's/^project(Orvane VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ "$("$dest/usr/bin/orvane-tag" --version)" = "orvane-tag $version" ] || fail "orvane-tag --version"
# The window program answers without a display.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$dest/usr/bin/orvane" --version)" = \
  "orvane $version" ] || fail "orvane --version"

need man "man-db renders the manual pages"
# Text as words on one line: no line breaks, one kind of hyphen and quote.
flat() { tr '\n' ' ' | sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g; s/\xe2\x80\x99/'"'"'/g' |
         tr -s ' \t' '  '; }
for program in orvane orvane-tag; do
    page=$(MANWIDTH=2000 man -l "$share/man/man1/$program.1.gz" 2>/dev/null | col -b)
    grep -q "^NAME" <<<"$page" || fail "$program(1) has no NAME section"
    page=$(flat <<<"$page")
    # Every sentence of the program's help is on its page (the page is made from it).
    help=$("$dest/usr/bin/$program" --help | grep -v '^Usage:' | grep -v '^ *-' | flat)
    while IFS= read -r sentence; do
        sentence=$(sed 's/^ *//; s/ *$//' <<<"$sentence")
        [ -z "$sentence" ] && continue
        grep -qF -- "$sentence" <<<"$page" || fail "$program(1) misses: $sentence"
    done < <(tr '.' '\n' <<<"$help")
done
# orvane-tag(1) has a section per command, with the command's own help.
page=$(MANWIDTH=2000 man -l "$share/man/man1/orvane-tag.1.gz" 2>/dev/null | col -b | flat)
for command in show extract embed sheet check; do
    usage=$("$dest/usr/bin/orvane-tag" "$command" --help | head -n 1 | flat | sed 's/ *$//')
    grep -qF -- "$usage" <<<"$page" || fail "orvane-tag(1) has no section for $command"
done
echo "installed tree complete"

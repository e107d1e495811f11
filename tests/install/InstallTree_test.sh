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
    # Every sentence of the program's help is on its page (the page is made from it);
    # its "Files:" and "Examples:" paragraphs are sections of the page, under their names.
    help=$("$dest/usr/bin/$program" --help | grep -v '^Usage:' | grep -v '^ *-' |
           sed -E 's/^(Files|Examples):$/./' | flat)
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
# orvane(1) says where the settings live, which keys there are, and shows examples;
# orvane-tag(1) shows the README's examples.
section() { # PAGE NAME: the text of one section of a rendered page
    MANWIDTH=2000 man -l "$share/man/man1/$1.1.gz" 2>/dev/null | col -b |
        sed -n "/^$2\$/,/^[A-Z]/p" | sed '1d;$d' | flat
}
files=$(section orvane FILES)
grep -qF 'Orvane.conf the settings:' <<<"$files" || fail "orvane(1) FILES lacks the settings file"
page=$(MANWIDTH=2000 man -l "$share/man/man1/orvane.1.gz" 2>/dev/null | col -b | flat)
for key in Ctrl+O Ctrl+S Ctrl+Shift+S F1; do
    grep -qF -- "$key" <<<"$page" || fail "orvane(1) does not name the key $key"
done
grep -qF 'orvane station.sml' <<<"$(section orvane EXAMPLES)" || fail "orvane(1) EXAMPLES"
examples=$(section orvane-tag EXAMPLES)
readme=$(dirname "$0")/../../README.md
count=0
while IFS= read -r example; do
    example=$(sed 's/^ *//' <<<"$example" | flat | sed 's/ *$//')
    grep -qF -- "$example" <<<"$examples" || fail "orvane-tag(1) EXAMPLES lacks: $example"
    count=$((count + 1))
done < <(grep -E '^    orvane-tag ' "$readme")
((count >= 8)) || fail "only $count examples found in the README"
echo "installed tree complete"

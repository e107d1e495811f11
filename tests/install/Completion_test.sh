#!/usr/bin/env bash
# The bash completion of orvane-tag offers its commands, each command's options and the
# files it takes.
source "$(dirname "$0")/Common.sh" "$1"
install_tree
[ -f /usr/share/bash-completion/bash_completion ] || skip "bash-completion is not installed"
mkdir -p "$scratch/files" && cd "$scratch/files"
touch rec.wav pic.jpg station.xml notes.txt
complete_line() {
    bash -c 'source /usr/share/bash-completion/bash_completion
             source "$1"; shift
             COMP_WORDS=(orvane-tag "$@"); COMP_CWORD=$#; COMP_LINE="orvane-tag $*"
             COMP_POINT=${#COMP_LINE}
             _orvane_tag orvane-tag "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
             printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
        _ "$share/bash-completion/completions/orvane-tag" "$@"
}
check() { # expected words, then the line
    local expected=$1; shift
    local got; got=$(complete_line "$@")
    [ "$got" = "$expected" ] || fail "'$*' completes to '$got', not '$expected'"
}
check "embed extract " e
check "check " ch
check "--json " show --j
check "--break-links --even-if-recording --fill-from-recording --help --output --output-dir --sml " \
    embed --sml station.xml --
check "a4 letter " sheet station.xml --page ""
check "pic.jpg rec.wav station.xml " sheet ""
check "station.xml " embed --sml ""
check "pic.jpg rec.wav " embed --sml station.xml ""
# Every option a command's help names is offered, so a new option cannot be forgotten here.
for command in show extract embed sheet check; do
    offered=" $(complete_line "$command" --)"
    for option in $("$dest/usr/bin/orvane-tag" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        [[ $offered == *" $option "* ]] || fail "'$command --' does not offer $option"
    done
done
echo "completion works"

#!/usr/bin/env bash
# The bash completion of lettrivex-render, run as bash runs it: every option
# of --help is offered, and each position or option gets the files it takes.
#
#   completion_test.sh COMPLETION_FILE PROGRAM
set -uo pipefail
completion=$1 program=$2

framework=/usr/share/bash-completion/bash_completion
if [[ ! -r $framework ]]; then
  echo "$framework is missing: install bash-completion (scripts/setup.sh does)" >&2
  exit 1
fi
# shellcheck source=/dev/null
source "$framework"
# shellcheck source=/dev/null
source "$completion"

# The candidates for the last word, with the cursor at its end, sorted, on one line.
candidates() {
  COMP_WORDS=(lettrivex-render "$@")
  COMP_CWORD=$#
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _lettrivex_render lettrivex-render "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}

failed=0
expect() {
  local wanted=$1
  shift
  local got
  got=$(candidates "$@")
  if [[ "$got" != "$wanted" ]]; then
    echo "lettrivex-render $* <Tab>: offered '$got', expected '$wanted'" >&2
    failed=1
  fi
}

# Every option of --help.
mapfile -t options < <(QT_QPA_PLATFORM=offscreen "$program" --help |
                       grep -oE '(^|[^[:alnum:]-])--[[:alnum:]][[:alnum:]-]*' | sed 's/^[^-]*//' | sort -u)
offered=" $(candidates --) "
missing=()
for option in "${options[@]}"; do
  [[ $offered == *" $option "* ]] || missing+=("$option")
done
if ((${#missing[@]} > 0)); then
  echo "The completion does not offer: ${missing[*]}" >&2
  echo "Add each to the options in $(basename "$completion"), and to takes_value if it takes one." >&2
  failed=1
fi

# Files by position and by option, in a folder made for it.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
mkdir designs
touch logo.art OLD.ART pic.png photo.JPG anim.gif flat.bmp names.txt
# A stand-in for the program that lists two styles, one of them with a blank.
mkdir bin
printf '#!/bin/sh\n[ "$1" = --list-styles ] && printf "Neon\\nGold Foil\\n"\n' >bin/lettrivex-render
chmod +x bin/lettrivex-render

#      offered                                                 words typed
expect "--size"                                                --si
expect "OLD.ART anim.gif bin designs flat.bmp logo.art photo.JPG pic.png" ''
expect "anim.gif bin designs flat.bmp photo.JPG pic.png"        logo.art ''
expect "anim.gif bin designs flat.bmp photo.JPG pic.png"        --size 800x240 logo.art ''
expect "anim.gif bin designs flat.bmp photo.JPG pic.png"        --text=Hello logo.art ''
expect "anim.gif bin designs flat.bmp photo.JPG pic.png"        --text Hello logo.art ''
expect "photo.JPG pic.png"                                      -- -x.art p
expect ""                                                       logo.art out.png ''
expect "OLD.ART bin designs logo.art"                           --write-project ''
expect "OLD.ART anim.gif bin designs flat.bmp logo.art names.txt photo.JPG pic.png" --batch ''
expect ""                                                       --text ''
PATH="$folder/bin:$PATH" expect "Gold Foil Neon"               --style ''

if ((failed == 0)); then echo "completion: ${#options[@]} options offered; files by position and option as expected"; fi
exit "$failed"

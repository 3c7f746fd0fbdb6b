#!/usr/bin/env bash
# Every long option that PROGRAM --help lists has an entry of its own in the
# built man page PAGE (a term of a definition list, the line after ".TP" in
# pandoc's roff), not only a mention somewhere in its text.
#
#   man_page_options_test.sh PROGRAM PAGE
set -euo pipefail
program=$1 page=$2
name=$(basename "$page")

# The options --help lists: every word that starts with two dashes.
help=$(QT_QPA_PLATFORM=offscreen "$program" --help)
mapfile -t options < <(grep -oE '(^|[^[:alnum:]-])--[[:alnum:]][[:alnum:]-]*' <<<"$help" |
                       sed 's/^[^-]*//' | sort -u)
if ((${#options[@]} == 0)); then
  echo "$program --help lists no option: is this its usage?" >&2
  exit 1
fi

# The terms of the page, with roff's escapes for dashes and fonts taken out.
terms=$(awk 'previous == ".TP" { print } { previous = $0 }' "$page" |
        sed -e 's/\\-/-/g' -e 's/\\f\[[A-Z]*\]//g' -e 's/\\f[BIRP]//g')

missing=()
for option in "${options[@]}"; do
  grep -qE "(^|[^[:alnum:]-])${option}([^[:alnum:]-]|$)" <<<"$terms" || missing+=("$option")
done
if ((${#missing[@]} > 0)); then
  echo "$name has no entry for: ${missing[*]}" >&2
  echo "Add each under OPTIONS in packaging/man/$name.md, in the form of the entries there." >&2
  exit 1
fi
echo "$name: an entry for each of the ${#options[@]} options of --help (${options[*]})"

#!/usr/bin/env bash
# The files that tell the desktop about Lettrivex: the AppStream metadata and
# the desktop entry pass their validators, and the MIME type loads into a MIME
# database that then maps *.art to it, the type the desktop entry opens.
#
#   desktop_files_test.sh METAINFO DESKTOP_ENTRY MIME_XML
set -uo pipefail
metainfo=$1 desktop=$2 mime=$3
type=application/x-lettrivex-project
failed=0
fail() { echo "$*" >&2; failed=1; }

for tool in appstreamcli desktop-file-validate update-mime-database; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup.sh installs it" >&2; exit 1; }
done

appstreamcli validate --no-net --pedantic "$metainfo" || fail "$(basename "$metainfo") does not validate"
desktop-file-validate "$desktop" || fail "$(basename "$desktop") does not validate"

grep -qx "MimeType=.*$type;.*" "$desktop" || fail "$(basename "$desktop") does not declare $type"
grep -qE '^Exec=.* %[fFuU]( |$)' "$desktop" || fail "$(basename "$desktop") does not take a file (%f)"
grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "$(basename "$metainfo") does not provide $type"

database=$(mktemp -d)
trap 'rm -rf "$database"' EXIT
mkdir -p "$database/mime/packages"
cp "$mime" "$database/mime/packages/lettrivex.xml"
if ! XDG_DATA_DIRS="$database" update-mime-database "$database/mime"; then
  fail "update-mime-database rejects $(basename "$mime")"
elif ! grep -q "^[0-9]*:$type:\*\.art$" "$database/mime/globs2"; then
  fail "the MIME database does not map *.art to $type"
fi

((failed == 0)) && echo "metainfo, desktop entry and MIME type valid; *.art is $type"
exit "$failed"

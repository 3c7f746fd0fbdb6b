#!/usr/bin/env bash
# Checks, as an ordinary user, that lettrivex-render never replaces a file that
# user may not write: a read-only project (--write-project) and a read-only
# image stay as they were, with "Permission denied" and exit status 1, while a
# writable one beside them is replaced. The tests run as root, who may write
# anything, so this, run as root, drops to the user "nobody" with setpriv; the
# UnprivilegedSave test runs it so.
#
# Usage: scripts/check-unprivileged-save.sh [path/to/lettrivex-render]
set -euo pipefail
cd "$(dirname "$0")/.."
RENDER="$(realpath "${1:-${LETTRIVEX_BUILD_DIR:-build}/cli/lettrivex-render}")"
[[ -x "$RENDER" ]] || { echo "no lettrivex-render at $RENDER: build first" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "run as root: it switches to the user nobody" >&2; exit 2; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
chmod 0755 "$WORK"
# nobody runs a copy: the checkout may lie in a folder only root may enter (/root).
install -D -m 0755 "$RENDER" "$WORK/bin/lettrivex-render"
RENDER="$WORK/bin/lettrivex-render"
mkdir "$WORK/shared" && chmod 0777 "$WORK/shared" # the folder allows renaming over anything
cd "$WORK/shared"
printf 'old project\n' > read-only.art
printf 'old image\n' > read-only.png
printf 'old project\n' > writable.art
chown nobody read-only.art read-only.png writable.art
chmod 0444 read-only.art read-only.png
chmod 0644 writable.art

as_nobody() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i PATH=/usr/bin:/bin HOME="$WORK" XDG_RUNTIME_DIR="$WORK" "$RENDER" "$@"
}

failures=0
expect_refused() { # FILE ARGUMENTS...
    local file="$1" before status=0 kept=changed
    shift
    before="$(sha256sum < "$file")"
    as_nobody "$@" 2> err.txt || status=$?
    [[ "$(sha256sum < "$file")" == "$before" ]] && kept=kept
    if [[ $status -eq 1 && $kept == kept ]] && grep -q "$file: Permission denied" err.txt; then
        echo "ok: $file refused ($(cat err.txt))"
    else
        echo "FAILED: $file: exit $status, content $kept, stderr: $(cat err.txt)"
        failures=$((failures + 1))
    fi
}

expect_refused read-only.art --write-project read-only.art
expect_refused read-only.png read-only.png --size 40x20

if as_nobody --write-project writable.art && grep -q '^\[text\]' writable.art; then
    echo "ok: writable.art replaced"
else
    echo "FAILED: writable.art was not replaced"
    failures=$((failures + 1))
fi

leftovers="$(find . -name '.*.tmp')"
if [[ -n "$leftovers" ]]; then
    echo "FAILED: temporary files left: $leftovers"
    failures=$((failures + 1))
fi
exit $((failures > 0))

#!/usr/bin/env bash
# scripts/setup.sh run by a user who is not root, on a system without sudo,
# with packages missing: one line saying what to do, naming the packages, a
# non-zero exit, and no attempt to install. A stand-in dpkg-query reports two
# of its packages missing; stand-ins for apt-get and sudo would note a call.
#
#   setup_test.sh SETUP_SCRIPT
set -uo pipefail
setup=$1
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 ||
    { echo "as root, needs setpriv and the user nobody: skipped"; exit 77; }
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
chmod 0755 "$folder"
mkdir -p "$folder/bin" "$folder/scripts"
cp "$setup" "$folder/scripts/setup.sh"
# Every program of the system but sudo, and the stand-ins (ln goes on past
# the names /bin shares with /usr/bin).
ln -s /usr/bin/* "$folder/bin/"
ln -s /bin/* "$folder/bin/" 2>/dev/null
rm -f "$folder/bin/sudo" "$folder/bin/dpkg-query" "$folder/bin/apt-get"
cat >"$folder/bin/dpkg-query" <<'STUB'
#!/bin/sh
for package; do :; done
case "$package" in pandoc | xvfb) exit 1 ;; esac
printf 'install ok installed'
STUB
printf '#!/bin/sh\necho "apt-get was called: $*"\nexit 1\n' >"$folder/bin/apt-get"
chmod 0755 "$folder/bin/dpkg-query" "$folder/bin/apt-get"

status=0
out=$(cd "$folder" && "${as_user[@]}" env -i PATH="$folder/bin" HOME="$folder" bash scripts/setup.sh 2>&1) || status=$?
failed=0
fail() { echo "$*" >&2; failed=1; }
((status != 0)) || fail "setup.sh exited 0 without installing the missing packages"
[[ $(wc -l <<<"$out") -eq 1 ]] || fail "setup.sh said more than one line"
[[ $out == *root* && $out == *pandoc* && $out == *xvfb* ]] ||
  fail "setup.sh did not say to run it as root, naming pandoc and xvfb"
[[ $out != *"apt-get was called"* && $out != *"command not found"* ]] || fail "setup.sh tried to install"
((failed == 0)) && echo "$out"
((failed == 0)) || echo "setup.sh said (exit $status): $out" >&2
exit "$failed"

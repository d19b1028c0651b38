#!/usr/bin/env bash
# Installs the package that `make deb` made as a parent would (apt-get install ./...deb), checks
# that its "Add to Paintwick book" is the default opener of no picture type, plays the
# end-to-end tests against the installed /usr/bin/paintwick under Xvfb (each starts it in a
# fresh $XDG_DATA_HOME: intro, a fill, a page turn, Quit, the page saved; the ways the book
# ends; one copy per book), removes it with apt-get remove, and checks that nothing of it is left outside the
# user's own folders. Runs as root (CI).
# Usage: scripts/try-installed-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: scripts/try-installed-package.sh BUILD_DIR}" && pwd)
fail() { echo "try-installed-package: $*" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || fail "run as root: it installs and removes a package"
# One try at a time on a machine: two would install and remove the same package under each other.
mkdir -p /run/lock
exec 9>/run/lock/paintwick-try-installed-package.lock
flock 9
dpkg-query -W -f='${Status}' paintwick 2>/dev/null | grep -q '^install ok installed' &&
  fail "paintwick is installed already; remove it first"

version=$(sed -n 's/^#define PAINTWICK_VERSION "\(.*\)"$/\1/p' "$build/generated/paintwick_version.h")
deb="$build/paintwick_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || fail "no package $deb (make deb)"

export DEBIAN_FRONTEND=noninteractive
# Recommends (cups) are left out: CI has no printer to give the print server.
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$deb"
mapfile -t owned < <(dpkg -L paintwick)
[[ -x /usr/bin/paintwick ]] || fail "no /usr/bin/paintwick after installing"

# "Add to Paintwick book" is offered among the applications but is the default opener of no
# picture type, asked as a file manager asks (xdg-mime, gio). Asked once of this system as it
# is, and once of a system whose only applications are the package's own (no other viewer:
# whatever claims a type there becomes its default). A stand-in entry that does claim the
# types shows first that the question would tell.
defaults_of() {  # prints "<type> <xdg-mime's answer> | <gio's answer>" for each picture type
  local type
  for type in image/png image/jpeg image/svg+xml; do
    printf '%s %s | %s\n' "$type" "$(xdg-mime query default "$type" 2>/dev/null || true)" \
      "$(gio mime "$type" 2>/dev/null | sed -n 's/^Default application for .*: //p' || true)"
  done
}
alone() {  # runs the command with only the applications in $1
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION XDG_DATA_DIRS="$1" XDG_DATA_HOME="$1/home" \
    XDG_CONFIG_HOME="$1/config" XDG_CONFIG_DIRS="$1/config" HOME="$1/home" "${@:2}"
}
apps=$(mktemp -d)
trap 'rm -rf "$apps"' EXIT
mkdir -p "$apps/claims/applications" "$apps/only/applications"
printf '[Desktop Entry]\nType=Application\nName=Claims\nExec=true %%F\nMimeType=image/png;image/jpeg;image/svg+xml;\n' \
  >"$apps/claims/applications/claims.desktop"
update-desktop-database "$apps/claims/applications"
[[ $(alone "$apps/claims" bash -c "$(declare -f defaults_of); defaults_of" | grep -c 'claims.desktop | claims.desktop') -eq 3 ]] ||
  fail "xdg-mime and gio do not tell the default of a picture type here"
for entry in $(dpkg -L paintwick | grep '^/usr/share/applications/.*\.desktop$'); do
  cp "$entry" "$apps/only/applications/"
done
grep -qx 'Name=Add to Paintwick book' "$apps/only/applications/paintwick-import.desktop" ||
  fail "no desktop entry for Add to Paintwick book"
! grep -qx 'NoDisplay=true' "$apps/only/applications/paintwick-import.desktop" ||
  fail "Add to Paintwick book is hidden: the file manager's Open With cannot offer it"
update-desktop-database "$apps/only/applications"
for answers in "$(defaults_of)" "$(alone "$apps/only" bash -c "$(declare -f defaults_of); defaults_of")"; do
  ! grep -i paintwick <<<"$answers" ||
    fail "the package's desktop entry opens pictures by default: $answers"
done

for tests in book_e2e_tests book_endings_e2e_tests book_copies_e2e_tests; do
  PAINTWICK_E2E_LAUNCHER=/usr/bin/paintwick "$build/tests/support/env/pw-test-env" \
    "$build/tests/e2e/$tests" ||
    fail "the installed book failed $tests"
done

apt-get -o DPkg::Lock::Timeout=600 remove -y -qq paintwick
status=$(dpkg-query -W -f='${db:Status-Status}' paintwick 2>/dev/null || echo not-installed)
[[ "$status" == "not-installed" ]] || fail "after apt-get remove dpkg still knows paintwick: $status"
for path in "${owned[@]}"; do
  [[ "$path" == "/." ]] && continue
  if [[ -d "$path" && ! -L "$path" ]]; then
    # A folder may stay only when another package owns it too (/usr/share/icons/hicolor/...).
    dpkg -S "$path" >/dev/null 2>&1 || fail "left behind: folder $path"
  elif [[ -e "$path" || -L "$path" ]]; then
    fail "left behind: $path"
  fi
done
# Nothing of that name anywhere else either, outside the users' homes, temporary files, the
# package manager's own records, run-time state and the source trees.
left=$(find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /home -o -path /root \
  -o -path /tmp -o -path /var/tmp -o -path /var/lib/dpkg -o -path /var/lib/apt \
  -o -path /var/cache/apt -o -path /var/log -o -path /work -o -path "$build" \
  -o -path "$(cd "$(dirname "$0")/.." && pwd)" \) -prune -o -iname '*paintwick*' -print)
[[ -z "$left" ]] || fail "left behind: $left"
echo "try-installed-package: installed, played, removed; nothing left behind"

#!/usr/bin/env bash
# Installs the package that `make deb` made as a parent would (apt-get install ./...deb), plays
# the end-to-end tests against the installed /usr/bin/paintwick under Xvfb (each starts it in a
# fresh $XDG_DATA_HOME: intro, a fill, a page turn, Quit, the page saved; the ways the book
# ends; one copy per book), removes it with apt-get remove, and checks that nothing of it is
# left outside the user's own folders. Runs as root (CI).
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

for tests in book_e2e_tests book_endings_e2e_tests book_copies_e2e_tests; do
  PAINTWICK_E2E_LAUNCHER=/usr/bin/paintwick "$build/tests/e2e/$tests" ||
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

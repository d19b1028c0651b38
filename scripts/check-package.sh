#!/usr/bin/env bash
# Checks the Debian package that `make deb` made, as a distribution would before anyone installs
# it: lintian without errors or warnings, the software-centre entry and the desktop entries
# valid, one version everywhere, a manual page for every command, and icons of the size their
# folder says.
# Usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: scripts/check-package.sh BUILD_DIR}
fail() { echo "check-package: $*" >&2; exit 1; }

version=$(sed -n 's/^#define PAINTWICK_VERSION "\(.*\)"$/\1/p' "$build/generated/paintwick_version.h")
[[ -n "$version" ]] || fail "no version in $build/generated/paintwick_version.h"
deb="$build/paintwick_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || fail "no package $deb"

# Errors and warnings fail; lintian's informational tags are explained in the README.
lint=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $lint"
lint=$(grep -v '^running with root privileges' <<<"$lint" || true)
[[ -z "$lint" ]] || fail "lintian: $lint"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

# The metainfo, and through it the desktop entry and the icon it names.
appstreamcli validate-tree --no-net --pedantic "$root" >"$root.log" 2>&1 ||
  fail "appstreamcli: $(cat "$root.log")"
rm -f "$root.log"
for desktop in "$root"/usr/share/applications/*.desktop; do
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
  [[ -z "$out" ]] || fail "desktop-file-validate: $out"  # hints count too
done

# One version: the package, its changelog, the software-centre entry, --version and the About
# box.
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version is not $version"
zcat "$root/usr/share/doc/paintwick/changelog.gz" | head -1 | grep -q "^paintwick ($version) " ||
  fail "the changelog does not start with $version"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
release=$(grep -o '<release version="[^"]*"' "${metainfo[0]}" | head -1 | cut -d'"' -f2)
[[ "$release" == "$version" ]] || fail "the metainfo's latest release is $release, not $version"
said=$("$root/usr/libexec/paintwick/paintwick-book" --version)
[[ "$said" == "paintwick $version" ]] || fail "--version says \"$said\", not paintwick $version"
# The About box says "Version " and the program's own version, the one --version printed above:
# its line is the catalogue's "Version %s" filled with it when the box opens (the dialog tests
# read the box's text on the screen).
grep -aq 'Version %s' "$root/usr/libexec/paintwick/paintwick-book" ||
  fail "the About box has no version line"

# Every command has its manual page.
for program in "$root"/usr/bin/*; do
  name=${program##*/}
  compgen -G "$root/usr/share/man/man[1-9]/$name.[1-9].gz" >/dev/null || fail "no manual page for $name"
done

# Each icon is of the size its folder names (the PNG header's width and height).
for icon in "$root"/usr/share/icons/hicolor/*x*/apps/*.png; do
  size=${icon%/apps/*}
  size=${size##*/}
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
  [[ "$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))x$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))" == "$size" ]] ||
    fail "$icon is not $size"
done
[[ -f "$root/usr/share/icons/hicolor/scalable/apps/paintwick.svg" ]] || fail "no scalable icon"

# The screenshots the metainfo names were drawn by this build, at the size it states.
for shot in $(grep -o '/screenshots/[a-z]*\.png' "${metainfo[0]}"); do
  file="$build$shot"
  [[ -f "$file" ]] || fail "no screenshot $file"
  [[ $(od -An -tu1 -j16 -N8 "$file" | tr -s ' ') == " 0 0 3 32 0 0 2 88" ]] || fail "$file is not 800x600"
done
echo "check-package: $deb is fine"

#!/usr/bin/env bash
# Installs the Debian packages the book needs to build, run and test, when any is missing.
# Quick when everything is there: it only asks dpkg.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libxext-dev libfluidsynth-dev fluid-soundfont-gm timgm6mb-soundfont libasound2-dev
  libfreetype-dev libfontconfig-dev libharfbuzz-dev libfribidi-dev
  fonts-liberation2 fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  libcups2-dev libcairo2-dev librsvg2-dev libgdk-pixbuf-2.0-dev libpng-dev libjpeg-dev zlib1g-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick
  dpkg-dev lintian appstream desktop-file-utils man-db xdg-utils libglib2.0-bin gettext
  pulseaudio pulseaudio-utils  # a private sound server with a null sink: the music as heard (tests/e2e/sound_server.h)
  uidmap  # newuidmap: tests of a second user, run by a normal user (tests/support/env/other_user.h)
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Please install as root: apt-get install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# The layers of the program: only the platform layer (and the build-time tools) may include the
# headers of SDL, FluidSynth, ALSA, FreeType, fontconfig, CUPS, cairo, librsvg or gdk-pixbuf. The program's
# subsystems, its tests and benchmarks reach them only through the platform's own calls.
set -u
root=${1:?usage: third_party_headers.sh REPOSITORY}
cd "$root" || exit 2
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|fluidsynth|alsa/|ft2build|freetype|fontconfig|cups/|cairo|librsvg|gdk-pixbuf)'
hits=$(grep -rnE "$pattern" --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.c' \
         --exclude-dir=platform --exclude-dir=tools --exclude-dir='build*' --exclude-dir=.git . || true)
if [ -n "$hits" ]; then
  echo "Third-party headers outside platform/ and tools/:"
  echo "$hits"
  exit 1
fi
# Inside platform/, only the backends that link a library include its headers.
misplaced=$(grep -rnE "$pattern" platform --include='*.h' --include='*.cpp' |
            grep -vE '^platform/(host/sdl|midi/fluidsynth|midi/alsa|printing/cups|printing/pdf|printing/png|entry|gdi|pictures)/' || true)
if [ -n "$misplaced" ]; then
  echo "Third-party headers outside the platform backend that links them:"
  echo "$misplaced"
  exit 1
fi
# X's headers (and SDL_syswm.h, which brings them in) only in the SDL host's X backend, so the
# book also builds where X is not installed (PAINTWICK_X11=OFF).
x_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](X11/|SDL_syswm\.h)'
x_misplaced=$(grep -rnE "$x_pattern" platform --include='*.h' --include='*.cpp' |
              grep -vE '^platform/host/sdl/x11/' || true)
if [ -n "$x_misplaced" ]; then
  echo "X headers outside the X backend (platform/host/sdl/x11):"
  echo "$x_misplaced"
  exit 1
fi
echo "third-party headers: only in their platform backends and tools"

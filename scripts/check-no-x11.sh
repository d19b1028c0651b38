#!/usr/bin/env bash
# The book built without X (PAINTWICK_X11=OFF, for displays where only Wayland runs): CMake
# looks for no X library, no X header reaches any of its files (a build that includes one stops
# at cmake/no_x11.cmake's stand-ins, and the compiler's own list of what each file read names
# none), the program needs no X library, and it still works on an X display through SDL's
# window surface alone: the end-to-end tests of the main build start it under Xvfb, colour a
# page, turn it, close it by the window manager's close and by Quit, and find every page kept.
# Usage: scripts/check-no-x11.sh MAIN_BUILD [NO_X11_BUILD]   (JOBS=N sets the build's -j)
set -euo pipefail
main=$(cd "${1:?usage: scripts/check-no-x11.sh MAIN_BUILD [NO_X11_BUILD]}" && pwd)
build=${2:-build-nox11}
fail() { echo "check-no-x11: $*" >&2; exit 1; }

[[ -f $build/build.ninja ]] || cmake -S . -B "$build" -G Ninja -DPAINTWICK_X11=OFF >/dev/null
grep -qx 'PAINTWICK_X11:BOOL=OFF' "$build/CMakeCache.txt" || fail "$build is not a build without X"
! grep -qiE '^(X11|XEXT)_FOUND' "$build/CMakeCache.txt" || fail "CMake looked for X in $build"
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target paintwick-book
read_by_compiler=$(ninja -C "$build" -t deps | grep -E '/X11/' || true)
[[ -z $read_by_compiler ]] || fail "X headers were read: $read_by_compiler"
needed=$(readelf -d "$build/paintwick-book" | grep NEEDED | grep -iE 'libX11|libXext' || true)
[[ -z $needed ]] || fail "the book links X: $needed"

PAINTWICK_E2E_LAUNCHER=$(cd "$build" && pwd)/paintwick "$main/tests/support/env/pw-test-env" \
  "$main/tests/e2e/book_e2e_tests" --gtest_filter='Book.AChildColoursAPageTurnsItAndQuits' ||
  fail "the book without X failed a session"
PAINTWICK_E2E_LAUNCHER=$(cd "$build" && pwd)/paintwick "$main/tests/support/env/pw-test-env" \
  "$main/tests/e2e/book_endings_e2e_tests" \
  --gtest_filter='EveryWay/Endings.ExitZeroQuietlyWithEveryPageKept/WindowManagerClose_WholePageFill' ||
  fail "the book without X lost a page at the window manager's close"
echo "check-no-x11: the book without X builds with no X header and keeps its pages"

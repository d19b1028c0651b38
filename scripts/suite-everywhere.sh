#!/usr/bin/env bash
# The whole suite as contributors run it: as root and as a normal user, with the caller's XDG
# variables set (a desktop session's, with a private runtime folder) or unset, two suites at
# once on the machine. Fails when a test fails or is skipped (but for the corpus tests on a
# machine without the corpus), or when anything new appears in
# a caller's home, their XDG folders, their runtime folder or the temporary folders: every test
# must keep to the private world pw-test-env gives it (tests/support/env/private_env.h).
# Runs as root (CI); makes the normal user and their build folder when they are missing.
# Usage: [JOBS=N] scripts/suite-everywhere.sh ROOT_BUILD_DIR [USER [USER_BUILD_DIR]]
# JOBS (the build's and each suite's -j) is the machine's processors unless given, as in make.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
root_build=$(cd "${1:?usage: scripts/suite-everywhere.sh ROOT_BUILD_DIR [USER [USER_BUILD_DIR]]}" && pwd)
user=${2:-paintwick-ci}
user_build=${3:-/var/lib/$user/build}
fail() { echo "suite-everywhere: $*" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || fail "run as root: it makes a user and runs the suite as root and as that user"
jobs=${JOBS:-$(nproc)}

# The normal user, with subordinate ids for the tests that need a second user (useradd gives
# them), and a copy of the sources and a build folder of their own: the checkout may lie in a
# folder they cannot enter.
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
uid=$(id -u "$user")
user_home=$(getent passwd "$user" | cut -d: -f6)
work=$(dirname "$user_build")
# The user's copy and build go again at the end, whatever happens, when this run made them: the
# installed package's check that follows looks for anything of the book's name left on the
# machine.
if [[ ! -e "$work" ]]; then trap 'rm -rf "$work"' EXIT; fi
mkdir -p "$work/src"
tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/src" -xf -
chown -R "$user:" "$work"
as_user() { runuser -u "$user" -- "$@"; }
# The same corpus of real-world files as the root build's (it lives outside the project), and
# the tests that read it.
corpus=$(sed -n 's/^PW_CORPUS_DIR:PATH=//p' "$root_build/CMakeCache.txt")
corpus_tests='DecodeBmp\.Corpus|MidiFileReader\.CorpusFilesGetTheirVerdict|ImportTool\.EveryFileOfTheCorpusIsRefusedInOneLine'
{ as_user cmake -S "$work/src" -B "$user_build" -G Ninja ${corpus:+"-DPW_CORPUS_DIR=$corpus"} &&
  as_user cmake --build "$user_build" -j "$jobs"; } >"$work/user-build.log" 2>&1 ||
  { tail -40 "$work/user-build.log"; fail "the normal user's build failed"; }

# A caller's environment from nothing: PATH, HOME, and with `set` every XDG folder of the home
# and a private runtime folder, as a desktop session has them.
caller_env() {  # HOME UID set|unset
  local home=$1 id=$2
  local vars=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "HOME=$home")
  if [[ $3 == set ]]; then
    vars+=("XDG_CONFIG_HOME=$home/.config" "XDG_DATA_HOME=$home/.local/share"
           "XDG_CACHE_HOME=$home/.cache" "XDG_STATE_HOME=$home/.local/state"
           "XDG_RUNTIME_DIR=/run/user/$id" "XDG_PICTURES_DIR=$home/Pictures"
           "XDG_DOCUMENTS_DIR=$home/Documents")
  fi
  printf '%s\n' "${vars[@]}"
}
# X servers of every user put their sockets here, as on any desktop.
mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
for who in root "$user"; do
  mkdir -p "/run/user/$(id -u "$who")"
  chown "$who:" "/run/user/$(id -u "$who")"
  chmod 0700 "/run/user/$(id -u "$who")"
done
for home in /root "$user_home"; do
  for d in .config .local/share .cache .local/state Pictures Documents; do mkdir -p "$home/$d"; done
done
chown -R "$user:" "$user_home"

watched=(/root "$user_home" /run/user /tmp /var/tmp)
# A long listing makes sort spill into temporary files, by default in /tmp, which is watched: they
# go beside the listings instead.
listing() { find "${watched[@]}" -xdev -mindepth 1 2>/dev/null | LC_ALL=C sort -T "$work"; }

# One whole suite: its log, its wall time, the ten slowest tests, and whether any was skipped.
suite() {  # NAME BUILD_DIR WHO(root|user) XDG(set|unset)
  local name=$1 build=$2 log="$2/suite-$1.log" home=/root id=0
  local run=()
  if [[ $3 == user ]]; then home=$user_home; id=$uid; run=(runuser -u "$user" --); fi
  mapfile -t vars < <(caller_env "$home" "$id" "$4")
  local start=$SECONDS status=0
  "${run[@]}" env -i "${vars[@]}" ctest --test-dir "$build" -j "$jobs" --timeout 600 \
    --output-on-failure >"$log" 2>&1 || status=$?
  echo "== $name: $((SECONDS - start)) s, $(grep -E 'tests passed' "$log" || echo 'no summary')"
  "$source/scripts/slowest-tests.sh" "$log"
  # The one skip allowed: the readers' real-world corpus lives beside the project, never in it,
  # and a machine without it has nothing for those three tests to read.
  local skipped
  skipped=$(sed -n '/did not run/,/^$/p' "$log" | sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+).*/\1/p')
  if [[ -z "$corpus" || ! -d "$corpus" ]]; then
    skipped=$(grep -vxE "$corpus_tests" <<<"$skipped" || true)
  fi
  if [[ -n "$skipped" ]]; then
    sed -n '/did not run/,/^$/p' "$log"
    echo "$name: tests were skipped"; return 1
  fi
  if [[ $status -ne 0 ]]; then
    sed -n '/The following tests FAILED/,$p' "$log"
    echo "$name: the suite failed (whole log: $log)"; return 1
  fi
}

# The listings live outside every watched folder.
before="$work/listing-before" after="$work/listing-after"
listing >"$before"
failed=0
# Two suites at once, each pair once: every variable setting as root and as the user.
suite root-xdg-set "$root_build" root set & a=$!
suite user-xdg-unset "$user_build" user unset & b=$!
wait $a || failed=1
wait $b || failed=1
suite root-xdg-unset "$root_build" root unset & a=$!
suite user-xdg-set "$user_build" user set & b=$!
wait $a || failed=1
wait $b || failed=1

listing >"$after"
new=$(LC_ALL=C comm -13 "$before" "$after")
if [[ -n "$new" ]]; then
  echo "suite-everywhere: files written outside the tests' own folders:" >&2
  echo "$new" >&2
  failed=1
fi
[[ $failed -eq 0 ]] || fail "failed"
echo "suite-everywhere: four suites passed, nothing skipped, nothing left outside their folders"

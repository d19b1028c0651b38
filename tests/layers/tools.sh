#!/usr/bin/env bash
# The tools use the program's libraries as any user of them does (README.md "Layers"):
#  1. no tool links the headless test host, but those that run the whole book on purpose;
#  2. no tool's file includes a header private to another folder (its *_internal.h);
#  3. no tool's folder holds test support or includes it (tests/support/ holds it).
# Usage: tools.sh REPOSITORY TOOL...  where each TOOL is NAME=FOLDER=LINKS=KIND, LINKS the
# target's link list joined with "+", KIND "tool", "test" (a tool's tests, which may reach
# further) or "book" (runs the whole book under the headless host, like the screenshots).
set -u
export LC_ALL=C
source "$(dirname "$0")/sources.sh"
root=${1:?usage: tools.sh REPOSITORY NAME=FOLDER=LINKS=KIND...}
shift
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}
for spec in "$@"; do
  IFS='=' read -r name folder links kind <<<"$spec"
  [[ $kind != tool ]] && continue
  for link in ${links//+/ }; do
    [[ $link == platform_headless ]] &&
      fail "$name ($folder) links the headless test host; a tool reads and writes through the program's libraries"
  done
done
cd "$root" || exit 2
for dir in tools/*/; do
  folder=${dir%/}
  while IFS= read -r fault; do
    [[ -n $fault ]] && fail "$fault"
  done < <(test_support_faults "$folder")
  for file in $(own_sources "$folder"); do
    while IFS= read -r included; do
      [[ $included == */*_internal.h ]] || continue
      [[ ${included%/*} == "$folder" ]] && continue
      fail "$file includes $included, which is private to ${included%/*}"
    done < <(quoted_includes "$file")
  done
done
if ((failures)); then
  echo "$failures tool rule(s) broken"
  exit 1
fi
echo "tools: $# targets, none links the headless host without running the book, no private header reached"

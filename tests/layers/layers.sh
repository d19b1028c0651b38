#!/usr/bin/env bash
# The layers of the program and of the platform, as a test (README.md "Layers"):
#  1. the libraries' declared links form no cycle;
#  2. every symbol a library takes from another library of ours comes from one it links, directly
#     or through the libraries it links, so no call goes up a layer or sideways unseen;
#  3. a library's own files include only headers of its own folder, of the libraries below it,
#     and, for a program library, the platform's one header platform/platform.h;
#  4. no library's folder holds test support or includes it (tests/support/ holds it).
# Usage: layers.sh REPOSITORY LIBRARY...  where each LIBRARY is NAME=FOLDER=ARCHIVE=LINKS, LINKS
# the library's link list joined with "+" (names that are not libraries of ours are ignored). A
# name with no folder and no archive only gathers others (as `platform` gathers its modules).
set -u
export LC_ALL=C
source "$(dirname "$0")/sources.sh"
root=${1:?usage: layers.sh REPOSITORY NAME=FOLDER=ARCHIVE=LINKS...}
shift

declare -A folder_of archive_of links_of lib_of_folder
names=()
for spec in "$@"; do
  IFS='=' read -r name folder archive links <<<"$spec"
  names+=("$name")
  folder_of[$name]=$folder
  archive_of[$name]=$archive
  links_of[$name]=${links//+/ }
  [[ -n $folder ]] && lib_of_folder[$folder]=$name
done

failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}

# Keep only the links that name libraries of ours.
for name in "${names[@]}"; do
  kept=()
  for link in ${links_of[$name]}; do
    [[ -n ${links_of[$link]+set} ]] && kept+=("$link")
  done
  links_of[$name]="${kept[*]}"
done

# 1. No cycle among the declared links (depth-first, with the path for the message).
declare -A state  # unset: not seen, 1: on the path, 2: done
path=()
visit() {
  local name=$1 link
  state[$name]=1
  path+=("$name")
  for link in ${links_of[$name]}; do
    if [[ ${state[$link]:-} == 1 ]]; then
      local cycle="" i started=0
      for i in "${path[@]}"; do
        [[ $i == "$link" ]] && started=1
        ((started)) && cycle+="$i -> "
      done
      fail "link cycle: ${cycle}$link"
    elif [[ -z ${state[$link]:-} ]]; then
      visit "$link"
    fi
  done
  unset 'path[${#path[@]}-1]'
  state[$name]=2
}
for name in "${names[@]}"; do
  [[ -z ${state[$name]:-} ]] && visit "$name"
done

# Everything a library may use: what it links, and what those link, all the way down.
declare -A below
for name in "${names[@]}"; do
  declare -A seen=()
  todo=(${links_of[$name]})
  while ((${#todo[@]})); do
    next=${todo[0]}
    todo=("${todo[@]:1}")
    [[ -n ${seen[$next]:-} ]] && continue
    seen[$next]=1
    todo+=(${links_of[$next]})
  done
  below[$name]=" ${!seen[*]} "
  unset seen
done

# 2. The symbols each library takes from the others. Only strong definitions count: inline
# functions and template instances (weak) are defined wherever they are used. WinMain is the
# program's entry point, which the platform's entries call by name.
defs=$(for name in "${names[@]}"; do
  [[ -z ${archive_of[$name]} ]] && continue
  nm -g --defined-only "${archive_of[$name]}" 2>/dev/null |
    awk -v lib="$name" 'NF == 3 && $2 ~ /^[TDBRGS]$/ { print $3, lib }'
done | sort -u -k1,1)
for name in "${names[@]}"; do
  [[ -z ${archive_of[$name]} ]] && continue
  [[ -f ${archive_of[$name]} ]] || { fail "$name: no archive at ${archive_of[$name]}"; continue; }
  uses=$(nm -g -u "${archive_of[$name]}" 2>/dev/null | awk '$1 == "U" { print $2 }' | sort -u |
         join - <(echo "$defs") | awk -v lib="$name" '$2 != lib && $1 !~ /^_Z7WinMain/')
  while read -r symbol from; do
    [[ -z $symbol ]] && continue
    if [[ ${below[$name]} != *" $from "* ]]; then
      fail "$name uses $(echo "$symbol" | c++filt) from $from, which it does not link"
    fi
  done <<<"$uses"
done

# 3. Includes. Tests and their support files may reach further (they link what they test).
cd "$root" || exit 2
for name in "${names[@]}"; do
  folder=${folder_of[$name]}
  [[ -z $folder ]] && continue
  program=0
  [[ $folder != platform/* ]] && program=1
  while IFS= read -r fault; do
    [[ -n $fault ]] && fail "$fault"
  done < <(test_support_faults "$folder")
  for file in $(own_sources "$folder"); do
    while IFS= read -r included; do
      dir=${included%/*}
      [[ $dir == "$included" ]] && continue  # a system or same-folder header
      if [[ $included == platform/platform.h ]]; then
        continue
      fi
      owner=${lib_of_folder[$dir]:-}
      if [[ -z $owner ]]; then
        if ((program)) && [[ $included == platform/* ]]; then
          fail "$file includes $included: the program sees the platform through platform/platform.h only"
        elif [[ $included == tests/* || $included == bench/* || $included == tools/* ]]; then
          fail "$file includes $included, which is not part of a library"
        fi
        continue
      fi
      [[ $owner == "$name" ]] && continue
      if ((program)) && [[ $owner == platform* ]]; then
        fail "$file includes $included: the program sees the platform through platform/platform.h only"
      elif [[ ${below[$name]} != *" $owner "* ]]; then
        fail "$file includes $included of $owner, which is not below $name"
      fi
    done < <(quoted_includes "$file")
  done
done

if ((failures)); then
  echo "$failures layer rule(s) broken"
  exit 1
fi
echo "layers: ${#names[@]} libraries, no link cycle, every use and include goes down"

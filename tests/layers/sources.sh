# What the layer checks read of a folder, sourced by layers.sh and tools.sh.

# The folder's own source files, without its tests (their support lives in tests/support/).
own_sources() {
  local file
  for file in "$1"/*.cpp "$1"/*.h; do
    [[ -f $file ]] || continue
    [[ $file == *_test.cpp ]] && continue
    echo "$file"
  done
}

# The headers a file includes with quotes, one a line.
quoted_includes() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

# What of test support a production folder holds: a support file of its own, or an include of
# one. A folder's tests share what lives in tests/support/<the folder>/, which only tests reach.
test_support_faults() {
  local file included
  for file in "$1"/*_test_support.*; do
    [[ -e $file ]] && echo "$file is test support in a production folder: it belongs in tests/support/$1/"
  done
  for file in $(own_sources "$1"); do
    while IFS= read -r included; do
      [[ $included == *_test_support.h ]] && echo "$file includes the test support $included"
    done < <(quoted_includes "$file")
  done
}

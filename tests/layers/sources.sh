# What the layer checks read of a folder, sourced by layers.sh and tools.sh.

# The folder's own source files, without its tests and their support.
own_sources() {
  local file
  for file in "$1"/*.cpp "$1"/*.h; do
    [[ -f $file ]] || continue
    [[ $file == *_test.cpp || $file == *_test_support.* ]] && continue
    echo "$file"
  done
}

# The headers a file includes with quotes, one a line.
quoted_includes() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

#!/usr/bin/env bash
# The ten slowest tests of a ctest run, from its output: seconds and name.
# Usage: scripts/slowest-tests.sh CTEST_OUTPUT_FILE
set -euo pipefail
echo "slowest tests:"
grep -E '^ *[0-9]+/[0-9]+ Test +#' "${1:?usage: scripts/slowest-tests.sh CTEST_OUTPUT_FILE}" |
  awk '{name = $4; sub(/\.+$/, "", name); print $(NF-1), name}' | sort -rn |
  awk 'NR <= 10 {print "  " $0}'

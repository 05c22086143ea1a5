#!/usr/bin/env bash
# Fails when any of the given objects defines a data object in a writable section (.data, .bss
# and their thread-local kin): the console's state belongs in the Console value, and constant
# tables in read-only sections. The sanitizers' own markers (__odr_asan.NAME and the like, one
# per global, constant or not) are the instrumentation's, not the program's. Prints each
# offending object and symbol.
set -euo pipefail
found=0
for object in "$@"; do
  # objdump -t: "ADDRESS FLAGS SECTION SIZE NAME"; O marks a data object.
  while read -r line; do
    echo "$(basename "$object"): $line"
    found=1
  done < <(objdump -t -C "$object" | awk '$3 == "O" && ($4 ~ /^\.(bss|data|tbss|tdata)(\.|$)/) && $4 !~ /^\.data\.rel\.ro/ && $NF !~ /^__(odr_asan|asan|ubsan|tsan|sancov)/ {print $4, $NF}')
done
if [ "$found" -ne 0 ]; then
  echo "the core keeps mutable state outside the console" >&2
  exit 1
fi
echo "no mutable global or file-static object in $# objects"

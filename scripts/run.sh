#!/usr/bin/env bash
# Builds the Release flavour and runs the Z80 instruction exerciser on the processor.
# Usage: scripts/run.sh [cp/m program]   (default: the documented-flags exerciser)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" release
program=${1:-"$root/../shared/testdata/z80/zexdoc.com"}
exec "$root/build/release/tools/cpm-run" "$program"

#!/usr/bin/env bash
# Configures and builds one flavour of the project.
# Usage: scripts/build.sh [release|sanitize]   (default release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}

case "$flavour" in
  release)  args=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELKOR_SANITIZE=ON) ;;
  *) echo "build.sh: unknown flavour '$flavour' (release or sanitize)" >&2; exit 2 ;;
esac

"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/$flavour" "${args[@]}" >/dev/null
cmake --build "$root/build/$flavour" -j "$(nproc)"

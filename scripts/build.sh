#!/usr/bin/env bash
# Configures and builds one flavour of the project.
# Usage: scripts/build.sh [release|sanitize|thread]   (default release)
#   thread: the thread-sanitizer build of the tests where threads meet (target thread_tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}

target=()
case "$flavour" in
  release)  args=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELKOR_SANITIZE=ON) ;;
  thread)   args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELKOR_TSAN=ON); target=(--target thread_tests) ;;
  *) echo "build.sh: unknown flavour '$flavour' (release, sanitize or thread)" >&2; exit 2 ;;
esac

"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/$flavour" "${args[@]}" >/dev/null
cmake --build "$root/build/$flavour" -j "$(nproc)" "${target[@]}"

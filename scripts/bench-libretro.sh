#!/usr/bin/env bash
# libretro core benchmark: frames per second of our core and of another ColecoVision core, each
# behind a frontend that does nothing (tools/libretro-bench), on the benchmark cartridge. The runs
# alternate, ours then the other, so that a machine that gets busier or quieter meanwhile weighs
# on both alike. Prints each run, both medians and their ratio.
#
# Both cores get a system folder holding our free BIOS as coleco.rom: the other core needs a BIOS
# file to run a cartridge, and no other BIOS is to be used. (Ours finds the same free BIOS there,
# so both run the same BIOS code.)
#
# Usage: scripts/bench-libretro.sh OTHER_CORE.so [runs] [frames]   (defaults 5 and 20000)
#   PELKOR_BUILD: a build folder to use (its targets brought up to date); default build/release,
#   configured and built with scripts/build.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { sed -n 's/^# Usage: //p' "$0" >&2; exit 2; }
peer=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -f "$peer" ] || { echo "no core $1" >&2; exit 2; }
runs=${2:-5}
frames=${3:-20000}

if [ -n "${PELKOR_BUILD:-}" ]; then
  build=$(cd "$PELKOR_BUILD" && pwd)
  cmake --build "$build" --target libretro-bench pelkor_libretro carts bios >/dev/null
else
  build=$root/build/release
  "$root/scripts/build.sh" release >/dev/null
fi

system=$(mktemp -d)
trap 'rm -rf "$system"' EXIT
cp "$build/bios/coleco.rom" "$system/coleco.rom"
cart=$build/carts/bench.rom

# bench CORE: one run's frames per second; the core's log is kept for a run that fails.
bench() {
  local line
  if ! line=$("$build/tools/libretro-bench" --bios "$system" --frames "$frames" "$1" "$cart" 2>"$system/log"); then
    cat "$system/log" >&2
    echo "libretro-bench failed on $1" >&2
    exit 1
  fi
  echo "$line" >&2
  line=${line#*fps=}
  echo "${line%% *}"
}

median() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ours=()
theirs=()
for ((i = 1; i <= runs; i++)); do
  echo -n "run $i: " >&2
  ours+=("$(bench "$build/libretro/pelkor_libretro.so")")
  echo -n "run $i: " >&2
  theirs+=("$(bench "$peer")")
done
ours_median=$(median "${ours[@]}")
theirs_median=$(median "${theirs[@]}")
echo "pelkor_libretro: median fps=$ours_median over $runs runs of $frames frames"
echo "$(basename "$peer" .so): median fps=$theirs_median over $runs runs of $frames frames"
awk -v a="$ours_median" -v b="$theirs_median" 'BEGIN { printf "ratio (ours / theirs) = %.2f\n", a / b }'

# Shared by the MAME comparisons: a ROM folder holding our BIOS under the name MAME's coleco asks
# for, and run_mame PLAN CARTRIDGE, which runs plan.lua headless with snapshots in $work/snap.
# Expects $build, $work and $here. MAME warns of the BIOS's wrong checksum and runs it.
command -v mame > /dev/null || { echo "mame is not installed (apt-get install mame)" >&2; exit 2; }
mkdir -p "$work/roms/coleco" "$work/snap" "$work/cfg"
cp "$build/bios/coleco.rom" "$work/roms/coleco/313 10031-4005 73108a.u2"

run_mame() {
  # A fresh configuration each run: MAME saves the controller choice at exit and would start the
  # next run with it (a roller left chosen overrides the other controllers' spinners).
  rm -rf "$work/cfg" && mkdir -p "$work/cfg"
  # MAME 0.251 may crash on its way out after the plan's quit; what the plan made is written by then.
  PLAN=$1 timeout 300 mame coleco -rompath "$work/roms" -cart "$2" -video none -sound none -nothrottle \
    -snapshot_directory "$work/snap" -cfg_directory "$work/cfg" -nvram_directory "$work/cfg" \
    -skip_gameinfo -autoboot_script "$here/plan.lua" 2>&1 \
    | grep -v -e 'WRONG CHECKSUMS' -e 'CRC(' -e 'ALSA' -e 'might not run' -e 'XDG_RUNTIME' \
              -e 'doesn.t make much sense' || true
}

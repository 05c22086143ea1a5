#!/usr/bin/env bash
# Installs the Debian packages the build needs (and the X server and tools of the end-to-end
# tests), only when some are missing; scripts/test.sh names what only the tests need.
# Usage: scripts/deps.sh [extra packages...]
set -euo pipefail

packages=(cmake g++ make pkg-config ccache libgtest-dev libbenchmark-dev pasmo libpng-dev
          libsdl2-dev libimgui-dev libstb0 zlib1g-dev
          xvfb xauth xdotool openbox imagemagick x11-utils zip "$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

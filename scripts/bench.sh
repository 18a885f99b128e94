#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds (Release) and times what a user waits for, in one run: the whole
# renderer process at three sizes against the plain loop, the real window on
# Xvfb, the longest wait between two yields, peak memory, and thread scaling
# under load (bench/tutto.py; its --help lists the options, which pass
# through). Never part of CTest. Needs python3, xvfb and xdotool, which are
# installed here when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(python3 xvfb xdotool)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

bash scripts/build.sh
exec python3 bench/tutto.py "$@"

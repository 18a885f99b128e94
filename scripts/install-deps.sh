#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, if any is missing
# (the DejaVu fonts stand in for the faces the window names). Further package
# names on the command line are installed with them (CI adds clang).
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libhwy-dev libpng-dev locales fonts-dejavu-core fonts-dejavu-extra file desktop-file-utils appstream man-db libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -x build/app/quintavelo ]; then
  exec build/app/quintavelo "$@"
fi
echo "Built. (The window program is not part of this build yet.)"

#!/usr/bin/env bash
# Builds the program and runs it; with no file named it opens the bundled sample logs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ "$#" -eq 0 ]; then
  set -- build/samples/*.tif
fi
exec ./build/quorlex "$@"

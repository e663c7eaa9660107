#!/usr/bin/env bash
# Fails when a library under src/ includes a header of a layer above its own.
# Layers, lowest first: platform; the subsystems (interpretation, imagefiles, workspace,
# markup, segments, printing, convert, prefs, digitize); the frame (app). A folder may include
# headers of its own layer or of a layer below it.
set -euo pipefail
cd "$(dirname "$0")/.."

layer_of() {
  case "$1" in
    platform) echo 0 ;;
    interpretation|imagefiles|workspace|markup|segments|printing|convert|prefs|digitize) echo 1 ;;
    app) echo 2 ;;
    *) echo -1 ;;
  esac
}

status=0
while IFS= read -r line; do
  file=${line%%:*}
  rest=${line#*:}
  lineno=${rest%%:*}
  included=$(sed -E 's/^[^"]*"([^"]+)".*$/\1/' <<<"${rest#*:}")
  from=$(cut -d/ -f2 <<<"$file")
  to=${included%%/*}
  from_layer=$(layer_of "$from")
  to_layer=$(layer_of "$to")
  if [ "$from_layer" -lt 0 ]; then
    echo "check-layers: $file is in a folder of no known layer" >&2
    status=1
  elif [ "$to_layer" -gt "$from_layer" ]; then
    echo "check-layers: $file:$lineno includes $included, a layer above $from/" >&2
    status=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z]+/' src --include='*.h' --include='*.cpp')

if [ "$status" -eq 0 ]; then echo "check-layers: every include keeps to its layer"; fi
exit "$status"

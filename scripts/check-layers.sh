#!/usr/bin/env bash
# Fails when a source under src/ includes a header it may not use.
# Layers, lowest first: platform; image file input and output with image comments
# (imagefiles); depth (interpretation); panes showing documents (workspace); the feature
# subsystems (markup, segments, printing, convert, prefs, digitize); the frame (app). A
# folder may include headers of its own folder and of the layers below it. Feature folders
# share a layer: one of them may include another only in one direction, and no loop of
# includes may run round several of them. An include of a folder that is none of these
# fails too, so that a new or renamed folder is placed in a layer here.
set -euo pipefail
cd "$(dirname "$0")/.."

layer_of() {
  case "$1" in
    platform) echo 0 ;;
    imagefiles) echo 1 ;;
    interpretation) echo 2 ;;
    workspace) echo 3 ;;
    markup|segments|printing|convert|prefs|digitize) echo 4 ;;
    app) echo 5 ;;
    *) echo -1 ;;
  esac
}

declare -A layer=()
for folder in platform imagefiles interpretation workspace markup segments printing convert prefs digitize app; do
  layer[$folder]=$(layer_of "$folder")
done

status=0
declare -A edge_example=()  # "from to" of feature folders -> the first include seen
declare -A next=()          # from -> the feature folders it includes, space separated
while IFS= read -r line; do
  file=${line%%:*}
  rest=${line#*:}
  lineno=${rest%%:*}
  included=${rest#*:}
  included=${included#*\"}
  included=${included%%\"*}
  from=${file#src/}
  from=${from%%/*}
  to=${included%%/*}
  from_layer=${layer[$from]:--1}
  to_layer=${layer[$to]:--1}
  if [ "$from_layer" -lt 0 ]; then
    echo "check-layers: $file is in a folder of no known layer" >&2
    status=1
  elif [ "$to_layer" -lt 0 ]; then
    echo "check-layers: $file:$lineno includes $included, of a folder of no known layer" >&2
    status=1
  elif [ "$to_layer" -gt "$from_layer" ]; then
    echo "check-layers: $file:$lineno includes $included, a layer above $from/" >&2
    status=1
  elif [ "$to_layer" -eq "$from_layer" ] && [ "$to" != "$from" ]; then
    if [ -z "${edge_example["$from $to"]+set}" ]; then
      edge_example["$from $to"]="$file:$lineno includes $included"
      next[$from]="${next[$from]:-} $to"
    fi
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"/]+/' src --include='*.h' --include='*.cpp')

# Loops among the feature folders: a depth-first walk, where reaching a folder still on the
# walk's path closes a loop.
declare -A state=()  # unset: not seen; 1: on the path; 2: done
path=()
report_loop() {
  local start=$1 i found=0 loop=() text
  for i in "${path[@]}"; do
    [ "$i" = "$start" ] && found=1
    [ "$found" -eq 1 ] && loop+=("$i")
  done
  loop+=("$start")
  text=$(printf '%s/ -> ' "${loop[@]}")
  echo "check-layers: include loop among feature folders: ${text% -> }" >&2
  for ((i = 0; i + 1 < ${#loop[@]}; i++)); do
    echo "check-layers:   ${edge_example["${loop[i]} ${loop[i + 1]}"]}" >&2
  done
  status=1
}
visit() {
  local folder=$1 to
  state[$folder]=1
  path+=("$folder")
  for to in ${next[$folder]:-}; do
    case "${state[$to]:-0}" in
      0) visit "$to" ;;
      1) report_loop "$to" ;;
    esac
  done
  unset 'path[${#path[@]}-1]'
  state[$folder]=2
}
for folder in $(printf '%s\n' "${!next[@]}" | sort); do
  [ -z "${state[$folder]:-}" ] && visit "$folder"
done

if [ "$status" -eq 0 ]; then echo "check-layers: every include keeps to its layer"; fi
exit "$status"

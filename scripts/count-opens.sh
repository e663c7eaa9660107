#!/usr/bin/env bash
# Counts how often the program opens one log while opening it from the command line: runs
# the built program under strace with a private home and settings folder, lets it load
# for a few seconds, ends it and counts the openat calls that name the file.
#   bash scripts/count-opens.sh <log file> [seconds] [program]
# Needs strace (scripts/deps.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
file="$(realpath "$1")"
seconds="${2:-8}"
program="${3:-build/quorlex}"
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config"
QT_QPA_PLATFORM=offscreen QUORLEX_HOME="$work/home" XDG_CONFIG_HOME="$work/config" HOME="$work/home" \
  timeout -s TERM "$seconds" strace -f -e trace=openat -o "$work/trace.txt" "$program" "$file" >/dev/null 2>&1 || true
# Successful opens only (a failed open reads nothing).
opens="$(grep -F "\"$file\"" "$work/trace.txt" | grep -vc '= -1' || true)"
echo "$opens opens of $file"

#!/bin/sh
# Builds and runs the benchmarks on a 2550 x 120000 1-bit G4 log image: decoding, memory
# and painting (quorlex_bench), then scrolling three copies of it in step
# (quorlex_scroll_bench: a step with tiles held, a step with none held, drawn at once with
# the quick stand-in, and the time until the exact tiles of such a step are painted), then
# loading sets of 1, 3 and 6 scanned logs (quorlex_load_bench: first paint of every pane and
# every log decoded, against the one-thread libtiff floors; it makes its own scanned logs
# in the same folder). Each prints a summary table with its targets.
#   bench/run.sh [BUILD_DIR] [benchmark flags...]
# BUILD_DIR is a folder made by `cmake -S . -B BUILD_DIR` (default: build). The image is
# made once in $QUORLEX_BENCH_DIR (default: $TMPDIR/quorlex-bench) and reused.
set -eu

BUILD=${1:-build}
[ $# -gt 0 ] && shift

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  echo "run.sh: $BUILD is not a CMake build folder (make one with: cmake -S . -B $BUILD)" >&2
  exit 2
fi
if ! cmake --build "$BUILD" --target quorlex_bench quorlex_scroll_bench quorlex_load_bench quorlex_make_log_image; then
  echo "run.sh: could not build the benchmarks (is Google Benchmark installed, libbenchmark-dev?)" >&2
  exit 1
fi

DIR=${QUORLEX_BENCH_DIR:-${TMPDIR:-/tmp}/quorlex-bench}
IMAGE="$DIR/log_2550x120000_g4.tif"
mkdir -p "$DIR"
if [ ! -f "$IMAGE" ]; then
  echo "Making $IMAGE ..."
  "$BUILD/bench/quorlex_make_log_image" "$IMAGE" 2550 120000
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  QT_QPA_PLATFORM=offscreen
  export QT_QPA_PLATFORM
fi

"$BUILD/bench/quorlex_bench" --image="$IMAGE" "$@"
echo
"$BUILD/bench/quorlex_scroll_bench" --image="$IMAGE" "$@"
echo
"$BUILD/bench/quorlex_load_bench" --dir="$DIR"

# Peer: ImageMagick decoding the same file, when it is installed. Its default policy
# refuses an image this large, so a policy allowing it is given for this run only.
IM=$(command -v convert-im6.q16 || command -v magick || true)
if [ -n "$IM" ] && [ -x /usr/bin/time ]; then
  POLICY=$(mktemp -d)
  cat > "$POLICY/policy.xml" <<'XML'
<policymap>
  <policy domain="resource" name="width" value="1MP"/>
  <policy domain="resource" name="height" value="1MP"/>
  <policy domain="resource" name="area" value="2GP"/>
  <policy domain="resource" name="memory" value="8GiB"/>
  <policy domain="resource" name="disk" value="8GiB"/>
</policymap>
XML
  echo
  echo "Peer: ImageMagick decode of the same file (wall time, peak memory)"
  MAGICK_CONFIGURE_PATH="$POLICY" /usr/bin/time -f "  %e s, %M KB peak" "$IM" "$IMAGE" -format "  %w x %h\n" info: || true
  rm -rf "$POLICY"
fi

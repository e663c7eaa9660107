#!/bin/sh
# Builds and runs the benchmarks on two 2550 x 120000 1-bit G4 log images, a clean plot
# and a scanned one (speckle, ragged lines): decoding against libtiff's own strip loop on
# one thread and on every core, saving as G4 against tiffcp, memory and painting
# (quorlex_bench, one column per image); then scrolling three copies of each log in step
# (quorlex_scroll_bench: a step with tiles held, a step with none held, drawn at once with
# the quick stand-in, and the time until the exact tiles of such a step are painted);
# then converting a LAS well of 20,000 depth steps to a 200 dpi G4 TIFF through the
# converter library (quorlex_convert_bench: time, and memory as fixed + k x the packed
# result) and through `quorlex --convert` (the whole process's peak);
# then loading sets of 1, 3 and 6 scanned logs (quorlex_load_bench: first paint of every
# pane and every log decoded, against the one-thread libtiff floors, on copies of the
# scanned log); splicing three 2550 x 40000 pieces of the scanned log end to end against
# libtiff decoding them into one buffer, with the splice's peak memory, and keeping the
# splice as G4 against tiffcp (quorlex_splice_bench); then the peers ImageMagick and vips
# decoding the same files. Each program prints a summary table with its targets.
#   bench/run.sh [BUILD_DIR] [benchmark flags...]
# BUILD_DIR is a folder made by `cmake -S . -B BUILD_DIR` (default: build). The images are
# made once in $QUORLEX_BENCH_DIR (default: $TMPDIR/quorlex-bench) and reused. Missing
# peers (imagemagick, libvips-tools, libtiff-tools) are installed with apt-get when it can.
set -eu

BUILD=${1:-build}
[ $# -gt 0 ] && shift

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  echo "run.sh: $BUILD is not a CMake build folder (make one with: cmake -S . -B $BUILD)" >&2
  exit 2
fi
if ! cmake --build "$BUILD" --target quorlex_bench quorlex_scroll_bench quorlex_load_bench quorlex_make_log_image \
    quorlex_markup_bench quorlex_convert_bench quorlex_combine_bench quorlex quorlex_print_bench quorlex_splice_bench \
    quorlex_digitize_bench; then
  echo "run.sh: could not build the benchmarks (is Google Benchmark installed, libbenchmark-dev?)" >&2
  exit 1
fi

DIR=${QUORLEX_BENCH_DIR:-${TMPDIR:-/tmp}/quorlex-bench}
IMAGE="$DIR/log_2550x120000_g4.tif"
SCANNED="$DIR/scan_2550x120000_g4.tif"
mkdir -p "$DIR"
if [ ! -f "$IMAGE" ]; then
  echo "Making $IMAGE ..."
  "$BUILD/bench/quorlex_make_log_image" "$IMAGE" 2550 120000
fi
if [ ! -f "$SCANNED" ]; then
  echo "Making $SCANNED ..."
  "$BUILD/bench/quorlex_make_log_image" --scanned "$SCANNED" 2550 120000
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  QT_QPA_PLATFORM=offscreen
  export QT_QPA_PLATFORM
fi

# The peers, installed when missing and apt-get can be used (as root or through sudo).
install_peers() {
  missing=""
  command -v convert-im6.q16 >/dev/null 2>&1 || command -v magick >/dev/null 2>&1 || missing="$missing imagemagick"
  command -v vips >/dev/null 2>&1 || missing="$missing libvips-tools"
  command -v tiffcp >/dev/null 2>&1 || missing="$missing libtiff-tools"
  [ -n "$missing" ] || return 0
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! { command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; }; then
      echo "Peers not installed ($missing): install them to compare" >&2
      return 0
    fi
    SUDO="sudo -n"
  fi
  echo "Installing the peers:$missing"
  # shellcheck disable=SC2086
  export DEBIAN_FRONTEND=noninteractive
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null 2>&1 ||
    { $SUDO apt-get update -qq >/dev/null && $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null; } ||
    echo "Could not install$missing" >&2
}
install_peers

"$BUILD/bench/quorlex_bench" --image="$IMAGE" --image="$SCANNED" "$@"
echo
echo "Scrolling in step: $(basename "$IMAGE")"
"$BUILD/bench/quorlex_scroll_bench" --image="$IMAGE" "$@"
echo
echo "Scrolling in step: $(basename "$SCANNED")"
"$BUILD/bench/quorlex_scroll_bench" --image="$SCANNED" "$@"
echo
"$BUILD/bench/quorlex_load_bench" --image="$SCANNED" --dir="$DIR"
echo
echo "Markup: 200 items on a 2550 x 120000 1-bit log, a 10,000-row table"
"$BUILD/bench/quorlex_markup_bench"
echo
echo "Converting a LAS well to a G4 TIFF through the converter library"
"$BUILD/bench/quorlex_convert_bench"
# The same through the program's batch form, as the viewer's conversion child runs it:
# the whole process's peak for a two-step well (the fixed cost) and for the large one.
if [ -x /usr/bin/time ]; then
  OUTDIR=$(mktemp -d)
  "$BUILD/bench/quorlex_convert_bench" --write-las="$OUTDIR/well_20000.las"
  printf '~V\n VERS. 2.0 : v\n WRAP. NO : w\n~W\n WELL. W : w\n~C\n DEPT.FT : d\n GR.GAPI : g\n~A\n1 1\n2 2\n' > "$OUTDIR/small.las"
  /usr/bin/time -f "  quorlex --convert, two depth steps: %e s, %M KB peak" \
    "$BUILD/quorlex" --convert --dpi 200 --compression g4 -o "$OUTDIR/small.tif" "$OUTDIR/small.las" >/dev/null || true
  /usr/bin/time -f "  quorlex --convert, 20,000 depth steps: %e s, %M KB peak" \
    "$BUILD/quorlex" --convert --dpi 200 --compression g4 -o "$OUTDIR/well.tif" "$OUTDIR/well_20000.las" >/dev/null || true
  [ -f "$OUTDIR/well.tif" ] && echo "  packed result: $(($(stat -c %s "$OUTDIR/well.tif") / 1024)) KB"
  rm -rf "$OUTDIR"
fi

# Printing the scanned log at full size to PDF against tiff2pdf of the same G4 file, its
# peak memory (the fixed cost of any print shown by a tiny one), and the preview pages.
echo
"$BUILD/bench/quorlex_print_bench" --image="$SCANNED"

# Combining three logs, resizing to 25 % and dragging the overlay; then the batch form's
# peak memory against the inputs' and the output's packed sizes, and vips resizing the
# same file to 25 %.
echo
"$BUILD/bench/quorlex_combine_bench" --image="$SCANNED" "$@"
if [ -x /usr/bin/time ]; then
  OUTDIR=$(mktemp -d)
  echo
  echo "Combining three copies of $(basename "$SCANNED") with the batch form (inputs + output packed: $((3 * 2550 / 8 * 120000 * 2 / 1000000)) MB):"
  /usr/bin/time -f "  quorlex --combine: %e s, %M KB peak" "$BUILD/quorlex" --combine -o "$OUTDIR/combined.tif" "$SCANNED" "$SCANNED" "$SCANNED" >/dev/null || true
  if command -v vips >/dev/null 2>&1; then
    /usr/bin/time -f "  vips resize 0.25 (decode, resize, write): %e s, %M KB peak" vips resize "$SCANNED" "$OUTDIR/quarter.tif" 0.25 || true
  fi
  rm -rf "$OUTDIR"
fi

echo
echo "Splicing three 2550 x 40000 segments of $(basename "$SCANNED"), and keeping the splice as G4"
"$BUILD/bench/quorlex_splice_bench" --image="$SCANNED" "$@"

echo
echo "Digitizing: tracing the gamma ray of a 10,000 ft 200 dpi log (quorlex_digitize_bench)"
"$BUILD/bench/quorlex_digitize_bench" "$@"

# Peers decoding the same files, one process each: wall time and peak memory.
echo
echo "Peers: decoding each file in a process of its own (wall time, peak memory)"
# ImageMagick's default policy refuses an image this large, so a policy allowing it is
# given for this run only.
IM=$(command -v convert-im6.q16 || command -v magick || true)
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
for F in "$IMAGE" "$SCANNED"; do
  echo "  $(basename "$F"):"
  if [ ! -x /usr/bin/time ]; then
    echo "    /usr/bin/time is missing (package time): peers not timed"
    continue
  fi
  if [ -n "$IM" ]; then
    MAGICK_CONFIGURE_PATH="$POLICY" /usr/bin/time -f "    ImageMagick: %e s, %M KB peak" "$IM" "$F" -format "" info: || true
  fi
  if command -v vips >/dev/null 2>&1; then
    # vips avg reads every pixel.
    /usr/bin/time -f "    vips avg:    %e s, %M KB peak" vips avg "$F" >/dev/null || true
  fi
  if command -v tiffcp >/dev/null 2>&1; then
    /usr/bin/time -f "    tiffcp -c none (decode and write): %e s, %M KB peak" tiffcp -c none "$F" "$POLICY/copy.tif" || true
  fi
done
rm -rf "$POLICY"

#!/usr/bin/env bash
# Builds test programs a second time with AddressSanitizer and UBSan (./build-asan) and runs
# them: an out-of-bounds access, a use after free, a leak, an overflow or another undefined
# operation fails the run. To keep the test command short on two cores, the tree holds the
# tests of what reads and writes outside data (files, settings, annotation text, comments,
# the command line, the batch forms run on hostile files) and of the workspace that loads
# and saves, and the replays of the fuzz corpus; the window-only tests (views, frame, tool
# bars, help) run in ./build alone.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=(
  raster_test codecs_test annotations_test annotation_burnin_test settings_test
  imagefiles_test imagefiles_save_test workspace_exchange_test imagefiles_strip_save_test
  workspace_test workspace_texts_test interpretation_test command_line_test grid_model_test markup_window_test markup_pane_actions_test
  convert_text_test prefs_test
  markup_test
  plugins_test convert_test file_properties_test
  printing_platform_test printing_test
  color_reduction_test workspace_combine_test image_adjust_test
  segments_test
  depth_pairs_commands_test
  digitize_test digitize_ui_test
  batch_forms_test
)
fuzz=(fuzz_image_file fuzz_annotations fuzz_depth_index fuzz_curve_scales fuzz_markup_file fuzz_las_file)

bash scripts/deps.sh
# UBSan's checks of every pointer use (null, alignment, object size, dynamic type) are left
# out: they double the compile time, and ASan already reports a null or out-of-bounds access.
# The arithmetic checks (overflow, shifts, float casts, bounds, enums) stay.
flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined,float-cast-overflow"
flags+=" -fno-sanitize=null,alignment,object-size,vptr -fno-sanitize-recover=all"
cmake -G Ninja -S . -B build-asan -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQUORLEX_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)" --target "${tests[@]}" "${fuzz[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0}
pattern="^($(IFS='|'; echo "${tests[*]}")|$(IFS='|'; echo "${fuzz[*]/%/_corpus}"))\$"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -R "$pattern"

#!/usr/bin/env bash
# Fuzzes one reader of outside data with libFuzzer, AddressSanitizer and UBSan.
#   scripts/fuzz.sh                   lists the targets
#   scripts/fuzz.sh TARGET [SECONDS]  builds ./build-fuzz with clang and fuzzes TARGET for
#                                     SECONDS (default 300), starting from fuzz/corpus/TARGET
# Inputs that add coverage are kept in build-fuzz/corpus/TARGET; a crashing input is written
# to build-fuzz/crashes/ and the run stops. Once the fault is mended, copy that input into
# fuzz/corpus/TARGET/ (named crash-...): the test suite replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(image_file annotations depth_index curve_scales markup_file las_file)
if [ "$#" -lt 1 ] || [[ ! " ${targets[*]} " == *" $1 "* ]]; then
  echo "usage: scripts/fuzz.sh TARGET [SECONDS]; targets: ${targets[*]}" >&2
  exit 2
fi
target=$1
seconds=${2:-300}

bash scripts/deps.sh
# clang and its fuzzer runtime serve fuzzing only, so they are installed here, not by deps.sh.
probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v clang++ >/dev/null ||
  ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o /dev/null 2>/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi

flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -G Ninja -S . -B build-fuzz -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQUORLEX_FUZZ=ON -DQUORLEX_BUILD_TESTS=OFF -DQUORLEX_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "fuzz_$target"

mkdir -p "build-fuzz/corpus/$target" build-fuzz/crashes
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
exec "build-fuzz/fuzz/fuzz_$target" "build-fuzz/corpus/$target" "fuzz/corpus/$target" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -artifact_prefix=build-fuzz/crashes/"$target"- \
  -print_final_stats=1

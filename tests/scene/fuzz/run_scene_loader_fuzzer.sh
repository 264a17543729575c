#!/bin/sh
# Builds the world-loader fuzzer (the CMake target scene_loader_fuzzer, configured with
# HALVORN_FUZZ: clang, libFuzzer, ASan, UBSan) in the fuzz build folder and runs it from
# the repository root for the given number of seconds (default 60) on the seed corpus.
# Extra arguments go to libFuzzer.
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
seconds=${1:-60}
[ $# -gt 0 ] && shift

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVORN_TESTS=OFF -DHALVORN_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" >/dev/null
cmake --build "$build" --target scene_loader_fuzzer >/dev/null

work=$(mktemp -d)
cp "$root"/tests/scene/fuzz/corpus/* "$work"/
cd "$root"
exec "$build/tests/scene/fuzz/scene_loader_fuzzer" -max_total_time="$seconds" -max_len=4096 \
    -dict="$root/tests/scene/fuzz/world.dict" "$@" "$work"

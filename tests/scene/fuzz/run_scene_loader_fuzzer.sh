#!/bin/sh
# Builds the world-loader fuzzer with clang (libFuzzer, ASan, UBSan) in its own build
# folder and runs it from the repository root for the given number of seconds
# (default 60) on the seed corpus. Extra arguments go to libFuzzer.
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
build="$root/build/scene-fuzz"
seconds=${1:-60}
[ $# -gt 0 ] && shift
flags="-g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVORN_TESTS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" >/dev/null
cmake --build "$build" --target halvorn_scene halvorn_resource halvorn_base >/dev/null

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DGLFW_INCLUDE_NONE -DGLM_FORCE_CTOR_INIT -I"$root" $(pkg-config --cflags jsoncpp) \
    "$root/tests/scene/fuzz/SceneLoaderFuzzer.cpp" \
    "$build/libhalvorn_scene.a" "$build/libhalvorn_resource.a" "$build/libhalvorn_base.a" \
    $(pkg-config --libs jsoncpp) -ltinyobjloader -llodepng \
    -o "$build/scene_loader_fuzzer"

work=$(mktemp -d)
cp "$root"/tests/scene/fuzz/corpus/* "$work"/
cd "$root"
exec "$build/scene_loader_fuzzer" -max_total_time="$seconds" -max_len=4096 \
    -dict="$root/tests/scene/fuzz/world.dict" "$@" "$work"

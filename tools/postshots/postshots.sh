#!/bin/bash
# Builds the post-processing screenshot tool against a release build of the engine and
# runs it under Xvfb from the repository root.
#
#   tools/postshots/postshots.sh <build dir> <output folder> [world file]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
out="$(mkdir -p "$2" && cd "$2" && pwd)"
world="${3:-data/world/test_1.json}"

cmake --build "$build" --target halvorn >/dev/null
libs=()
for name in engine game graphics scene resource window base; do
    libs+=("$build/libhalvorn_$name.a")
done
g++ -std=c++17 -O2 -DGLFW_INCLUDE_NONE -DGLM_FORCE_CTOR_INIT -I"$root" \
    "$root/tools/postshots/postshots.cpp" -o "$build/postshots" \
    -Wl,--start-group "${libs[@]}" -Wl,--end-group \
    $(pkg-config --libs glfw3 epoxy jsoncpp) -ltinyobjloader -llodepng

cd "$root"
xvfb-run -a -s "-screen 0 1024x768x24" "$build/postshots" "$out" "$world"
# Per-pass cost: xvfb-run -a "$build/postshots" --time [program.ini ...]

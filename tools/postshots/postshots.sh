#!/bin/bash
# Builds the post-processing screenshot tool (the CMake target halvorn_postshots) in a
# release build of the engine and runs it under Xvfb from the repository root.
#
#   tools/postshots/postshots.sh <build dir> <output folder> [world file]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
out="$(mkdir -p "$2" && cd "$2" && pwd)"
world="${3:-data/world/test_1.json}"

cmake --build "$build" --target halvorn_postshots >/dev/null

cd "$root"
xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/halvorn_postshots" "$out" "$world"
# Per-pass cost: xvfb-run -a "$build/tools/halvorn_postshots" --time [program.ini ...]

#!/usr/bin/env bash
# Builds the resource reader fuzz targets (CMake targets fuzz_*, configured with
# HALVORN_FUZZ: clang, libFuzzer, ASan, UBSan) and runs each for a while from its seed
# corpus.
#
#   tests/resource/fuzz/run_fuzzers.sh              # smoke run: 10 s per target
#   tests/resource/fuzz/run_fuzzers.sh 600          # 10 minutes per target
#   tests/resource/fuzz/run_fuzzers.sh 60 obj_mesh  # one target
#
# Paths are absolute because the includes target changes its working directory.
# New inputs go to build/fuzz/corpus/<target>, never into the repository; a
# crash leaves its input as build/fuzz/<target>-crash-* and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/../../.."

seconds="${1:-10}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(ini_file includes material_file obj_mesh png_image)
fi
out="$(realpath -m "${FUZZ_BUILD_DIR:-build/fuzz}")"
binaries=()
for target in "${targets[@]}"; do
    binaries+=("fuzz_$target")
done
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVORN_TESTS=OFF -DHALVORN_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" >/dev/null
cmake --build "$out" --target "${binaries[@]}" >/dev/null

failed=0
for target in "${targets[@]}"; do
    binary="$out/tests/resource/fuzz/fuzz_$target"
    corpus="$out/corpus/$target"
    mkdir -p "$corpus"
    echo "== $target: ${seconds}s"
    # close_fd_mask=2 silences the readers' log lines on stderr; libFuzzer and the
    # sanitizers keep their own copy of it for reports. A smaller ASan quarantine keeps
    # the resident size close to what the readers themselves use.
    status=0
    ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32}" \
        "$binary" "$corpus" "$PWD/tests/resource/fuzz/corpus/$target" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=512 -malloc_limit_mb=512 -max_len=65536 -close_fd_mask=2 \
        -artifact_prefix="$out/$target-" -print_final_stats=1 >"$out/$target.log" 2>&1 || status=$?
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==|SUMMARY)" "$out/$target.log" || true
    if [ "$status" -ne 0 ]; then
        echo "!! $target failed (exit $status); see $out/$target.log"
        failed=1
    fi
done
exit "$failed"

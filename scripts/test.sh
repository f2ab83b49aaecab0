#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice (a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build), then runs each fuzzer briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
fuzz_seconds=${ARBOR_FUZZ_SECONDS:-10}

build_and_test() {
    local dir=$1
    shift
    echo "== configure $dir"
    cmake -S . -B "$dir" -G Ninja "${launcher[@]}" -DARBOR_WERROR=ON -DARBOR_BUILD_BENCH=ON "$@"
    echo "== build $dir"
    cmake --build "$dir" -j "$jobs"
    echo "== test $dir"
    (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300) | tee "$dir/ctest.log"
    local line
    line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$dir/ctest.log" | tail -n 1)
    local total failed
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    failed=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed_total=$((passed_total + total - failed))
    failed_total=$((failed_total + failed))
}
passed_total=0
failed_total=0

build_and_test build/test -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build_and_test build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARBOR_SANITIZE=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"

echo "== fuzz"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DARBOR_BUILD_FUZZ=ON -DARBOR_BUILD_TESTS=OFF -DARBOR_BUILD_TOOLS=OFF
cmake --build build/fuzz -j "$jobs"
bash scripts/run-fuzzers.sh build/fuzz "$fuzz_seconds"

echo "${passed_total} passed, ${failed_total} failed"

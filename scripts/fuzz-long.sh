#!/usr/bin/env bash
# A long fuzzing run: every libFuzzer target (or the ones named) for SECONDS each, in parallel.
#
#   scripts/fuzz-long.sh [SECONDS] [TARGET...]      SECONDS defaults to 300; TARGET is "plist" or "fuzz_plist"
#
# ARBOR_FUZZ_BUILD  a build folder that already has the fuzz targets (default: build/fuzz-long,
#                   configured with clang and built here when needed)
# ARBOR_FUZZ_JOBS   how many targets run at once, and the build's job count (default: nproc)
#
# Each target starts from a copy of its seed corpus in a temporary folder, so what it finds never
# lands in the repository. Crash inputs and logs go to a fresh folder under build/, printed at the
# end with each target's run count: the whole log of a target that failed, the tail of one that
# ran clean (some targets log every rejected input). Exits non-zero when any target crashed, hung
# or ran out of memory (UndefinedBehaviorSanitizer reports count as crashes).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
[ "$#" -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: $0 [SECONDS] [TARGET...]" >&2
    exit 2
fi
jobs=${ARBOR_FUZZ_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[0-9]+$ ]] || [ "$jobs" -eq 0 ]; then
    echo "fuzz-long: ARBOR_FUZZ_JOBS must be a positive number" >&2
    exit 2
fi

if [ -n "${ARBOR_FUZZ_BUILD:-}" ]; then
    build=$ARBOR_FUZZ_BUILD
else
    build=$root/build/fuzz-long
    if [ ! -f "$build/build.ninja" ]; then
        launcher=()
        if command -v ccache > /dev/null; then
            launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
        fi
        CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
            -DARBOR_BUILD_FUZZ=ON -DARBOR_BUILD_TESTS=OFF -DARBOR_BUILD_TOOLS=OFF "${launcher[@]}"
    fi
    # Always brought up to date, so a run never fuzzes stale code.
    cmake --build "$build" -j"$jobs"
fi

targets=()
if [ "$#" -eq 0 ]; then
    for binary in "$build"/fuzz/fuzz_*; do
        [ -f "$binary" ] && [ -x "$binary" ] && targets+=("$(basename "$binary")")
    done
else
    for name in "$@"; do
        name=fuzz_${name#fuzz_}
        if [ ! -x "$build/fuzz/$name" ]; then
            echo "fuzz-long: no target $name in $build/fuzz" >&2
            exit 2
        fi
        targets+=("$name")
    done
fi
if [ "${#targets[@]}" -eq 0 ]; then
    echo "fuzz-long: no fuzz targets in $build/fuzz" >&2
    exit 2
fi

artifacts=$root/build/fuzz-long-artifacts/$(date -u +%Y%m%dT%H%M%SZ)
mkdir -p "$artifacts"
work=$(mktemp -d "${TMPDIR:-/tmp}/arbor-fuzz-long.XXXXXX")
pids=()
cleanup()
{
    # Each running target is a child of one of our background shells.
    for pid in "${pids[@]}"; do
        pkill -TERM -P "$pid" 2> /dev/null || true
        kill "$pid" 2> /dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# UB is a finding too; without this the sanitizer only prints and the run goes on.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

run_target()
{
    local name=$1
    local corpus=$work/$name/corpus
    local seeds=$root/fuzz/corpus/${name#fuzz_}
    mkdir -p "$corpus"
    [ -d "$seeds" ] && cp -R "$seeds"/. "$corpus"/
    local start status=0
    start=$(date +%s)
    # stdout is closed: the engine logs every rejected input there. libFuzzer and the
    # sanitizers write to stderr, which the log keeps.
    "$build/fuzz/$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
        -close_fd_mask=1 -artifact_prefix="$artifacts/$name-" "$corpus" > "$work/$name/log" 2>&1 ||
        status=$?
    echo "$status $(($(date +%s) - start))" > "$work/$name/result"
}

echo "fuzz-long: ${#targets[@]} targets, ${seconds}s each, $jobs at a time, from $build"
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    run_target "$name" &
    pids+=("$!")
done
wait || true
pids=()

final_stat()
{
    sed -n "s/^stat::$1: *//p" "$2" | tail -n 1
}

crashed=0
printf '%-24s %-8s %14s %10s %8s\n' target result runs "exec/s" seconds
for name in "${targets[@]}"; do
    log=$artifacts/$name.log
    status=255
    elapsed=0
    [ -f "$work/$name/result" ] && read -r status elapsed < "$work/$name/result"
    touch "$work/$name/log"
    runs=$(final_stat number_of_executed_units "$work/$name/log")
    speed=$(final_stat average_exec_per_sec "$work/$name/log")
    result=clean
    if [ "$status" -ne 0 ] || [ -z "$runs" ]; then
        result=CRASH
        crashed=$((crashed + 1))
        mv "$work/$name/log" "$log"
    else
        # Cut long lines too: a target's own messages may have no line ends.
        tail -n 60 "$work/$name/log" | cut -c 1-500 > "$log"
    fi
    printf '%-24s %-8s %14s %10s %8s\n' "$name" "$result" "${runs:-?}" "${speed:-?}" "$elapsed"
    if [ "$result" != clean ]; then
        echo "    exit status $status; log: $log"
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error:|.*deadly signal|.*ALARM|.*out-of-memory)' "$log" |
            head -n 5 | sed 's/^/    /' || true
        inputs=$(sed -n 's/.*Test unit written to //p' "$log")
        for input in $inputs; do
            echo "    crash input: $input"
            echo "    reproduce:   $build/fuzz/$name $input"
        done
        if [ -z "$inputs" ]; then
            echo "    crash input: none written (see the log)"
        fi
    fi
done
echo "fuzz-long: logs and crash inputs in $artifacts"
if [ "$crashed" -ne 0 ]; then
    echo "fuzz-long: $crashed of ${#targets[@]} targets failed"
    exit 1
fi
echo "fuzz-long: all ${#targets[@]} targets ran clean for ${seconds}s"

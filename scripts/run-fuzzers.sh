#!/usr/bin/env bash
# Runs every fuzz target in a build folder for a bounded time, each from a copy of its seed corpus,
# several at once (ARBOR_FUZZ_JOBS, default: the core count). A crash prints the target's output
# and the crashing input, and makes the script fail.
set -euo pipefail
build=$1
seconds=${2:-${ARBOR_FUZZ_SECONDS:-10}}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ARBOR_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Crash inputs are kept beside the build, so a failed run can be replayed: <target> <input>.
crashes="$(cd "$build" && pwd)/fuzz-crashes"

run_one() {
    local target=$1 name corpus
    name=$(basename "$target")
    corpus="$work/$name/corpus"
    mkdir -p "$corpus" "$crashes"
    rm -f "$crashes/$name"-*
    local seeds="$root/fuzz/corpus/${name#fuzz_}"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$crashes/$name-" "$corpus" > "$work/$name/log" 2>&1; then
        echo ok > "$work/$name/status"
    else
        echo crashed > "$work/$name/status"
    fi
}

targets=()
for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] && targets+=("$target")
done
running=0
for target in "${targets[@]}"; do
    run_one "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait || true

count=0
failed=0
for target in "${targets[@]}"; do
    name=$(basename "$target")
    if [ "$(cat "$work/$name/status" 2>/dev/null)" = ok ]; then
        echo "== $name: clean for ${seconds}s"
        count=$((count + 1))
    else
        failed=$((failed + 1))
        echo "== $name: CRASHED"
        # The targets log rejected inputs without line ends: bound the tail by bytes.
        tail -c 8000 "$work/$name/log"
        echo
        for input in "$crashes/$name"-*; do
            [ -f "$input" ] || continue
            echo "-- crashing input $input (base64):"
            base64 "$input" | head -c 4096
            echo
        done
    fi
done
echo "fuzz targets run clean: $count; crashed: $failed"
[ "$failed" -eq 0 ]

#!/bin/bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz and runs them for SECONDS seconds in all, on two cores side by side (targets
# that share a core share its seconds), starting from the committed seeds and whatever
# earlier runs here found. Prints each target's execution count.
# A crash, a broken check, a leak, a hang or a memory blow-up fails the run; the input is
# kept in build-fuzz/findings and printed, to become a case in tests/tst_fuzzregressions.cpp.
#   fuzz/run.sh [SECONDS] [TARGET...]      (default 60 seconds, all three targets)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# A fixed seed makes a run repeatable: the same mutations in the same order, so a test run
# fails on what the code does, not on the luck of the draw. FUZZ_SEED=0 draws one at random.
seed=${FUZZ_SEED:-1}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_datafile fuzz_picture fuzz_settings fuzz_companion)

build="build-fuzz"
command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVENALIS_FUZZ=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
cmake --build "$build" --parallel 2 --target "${targets[@]}"

# Per target: the longest input, the memory a run may take, and the time one input may take.
# A picture of up to 200 megapixels is legal and takes up to 800 MB decoded, so the picture
# target's ceiling leaves room for that and no more.
options() {
    case "$1" in
    fuzz_datafile) echo "-max_len=40000 -rss_limit_mb=1024 -timeout=10 -dict=fuzz/datafile.dict" ;;
    fuzz_picture) echo "-max_len=8192 -rss_limit_mb=2560 -timeout=30" ;;
    fuzz_settings) echo "-max_len=4096 -rss_limit_mb=1024 -timeout=10" ;;
    fuzz_companion) echo "-max_len=16384 -rss_limit_mb=1024 -timeout=10 -dict=fuzz/companion.dict" ;;
    *) echo "fuzz: unknown target $1" >&2; exit 2 ;;
    esac
}

# The picture target writes each input to a file: in memory where there is room for it.
memory=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && memory=/dev/shm
VENALIS_FUZZ_FOLDER=$(mktemp -d "$memory/venalis-fuzz.XXXXXX")
export VENALIS_FUZZ_FOLDER
trap 'rm -rf "$VENALIS_FUZZ_FOLDER"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Each target runs on its own core, all at once; each writes its line of the summary.
fuzz_target() {
    local target=$1 seconds=$2 result
    local seeds=fuzz/corpus/${target#fuzz_}
    local findings=fuzz/regressions/${target#fuzz_}
    local corpus=$build/corpus/${target#fuzz_}
    local kept=$build/findings/$target
    local log=$build/$target.log
    mkdir -p "$corpus" "$kept"
    echo "== $target: $seconds s"
    # New inputs go to the first folder only: the committed seeds and earlier findings stay as
    # they are.
    local folders=("$corpus" "$seeds")
    [ -d "$findings" ] && folders+=("$findings")
    # shellcheck disable=SC2046
    if "$build/fuzz/$target" $(options "$target") -seed="$seed" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$kept/" -close_fd_mask=1 "${folders[@]}" >"$log" 2>&1; then
        result=ok
    else
        result=FAILED
        {
            tail -n 60 "$log"
            for finding in "$kept"/*; do
                [ -f "$finding" ] || continue
                echo "-- $finding (base64):"
                base64 -w 76 "$finding"
            done
        } >"$build/$target.failure"
    fi
    local runs speed rss units
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -n 1)
    units=$(find "$corpus" -type f | wc -l)
    printf '%-14s %-6s %10s runs  %7s/s  peak %5s MB  corpus %d\n' \
        "$target" "$result" "${runs:-?}" "${speed:-?}" "${rss:-?}" "$units" >"$build/$target.summary"
    [ "$result" = ok ]
}

# Two lanes, one a core: the targets are dealt to them in turn, and the targets of a lane run
# one after another, sharing its seconds, so the whole run takes SECONDS on two cores.
lanes=2
status=0
pids=()
for ((lane = 0; lane < lanes; ++lane)); do
    mine=()
    for ((i = lane; i < ${#targets[@]}; i += lanes)); do mine+=("${targets[i]}"); done
    [ ${#mine[@]} -gt 0 ] || continue
    share=$((seconds / ${#mine[@]}))
    [ "$share" -gt 0 ] || share=1
    (
        failed=0
        for target in "${mine[@]}"; do
            rm -f "$build/$target.failure" "$build/$target.summary"
            fuzz_target "$target" "$share" || failed=1
        done
        exit $failed
    ) &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
for target in "${targets[@]}"; do
    [ -f "$build/$target.failure" ] && cat "$build/$target.failure"
done
echo "== fuzzing for $seconds s on $lanes cores"
for target in "${targets[@]}"; do cat "$build/$target.summary"; done
exit $status

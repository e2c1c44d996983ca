#!/usr/bin/env bash
# Builds the fuzzers and runs them one after another, each on one core at the lowest priority,
# for up to ten million executions or the given number of seconds, whichever comes first:
#
#   scripts/fuzz.sh [SECONDS [FUZZER...]]      (default: 600 seconds, every fuzzer)
#
# Each fuzzer starts from its corpus in the repository (fuzz/corpus/NAME) and the seeds written
# by fuzz_seeds; what it finds new goes into build/fuzz/corpus/NAME, its log into
# build/fuzz/logs/NAME.log and anything that fails into build/fuzz/artifacts/NAME/. Afterwards
# `scripts/fuzz.sh merge` folds the new inputs into fuzz/corpus, keeping only those that add
# coverage.
set -euo pipefail
cd "$(dirname "$0")/.."

all=(settings bmp jpeg picture package description archive saved_game lang_description lang_static)
build=build/fuzz
# The fuzzers' application lives to the end of the run: what system libraries keep for it then is
# not a finding.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
# Recording where every allocation was made costs up to a fifth of a run's time, and only the
# report of a memory error shows it: replay a finding (build/fuzz/bin/NAME_fuzzer FILE) for that.
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=0}"

# Linux shares the processor between sessions (autogroups) before it looks at nice values, so a
# nice fuzzer started from one terminal still takes half of a core that a build in another
# terminal wants. Each fuzzer therefore runs in a session of its own whose share is the lowest;
# SIGINT and SIGTERM to this script are passed on, and the fuzzer ends as after Ctrl-C.
run_low() {
    setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 "$@"' run_low "$@" &
    local child=$!
    trap 'kill -INT "$child" 2>/dev/null; interrupted=1' INT TERM
    # A trapped signal ends a wait early, while the fuzzer is still writing its statistics.
    local status
    while :; do
        status=0
        wait "$child" || status=$?
        kill -0 "$child" 2>/dev/null || break
    done
    trap - INT TERM
    return "$status"
}
interrupted=0

if [[ "${1:-}" == merge ]]; then
    for name in "${all[@]}"; do
        [[ -d $build/corpus/$name ]] || continue
        mkdir -p fuzz/corpus/"$name"
        run_low "$build"/bin/"${name}"_fuzzer -merge=1 fuzz/corpus/"$name" \
            "$build"/corpus/"$name" >"$build"/logs/"$name"-merge.log 2>&1
    done
    du -sh fuzz/corpus
    exit 0
fi

seconds=${1:-600}
shift || true
names=("$@")
[[ ${#names[@]} -gt 0 ]] || names=("${all[@]}")

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2 --target fuzz_seeds "${names[@]/%/_fuzzer}"
rm -rf "$build"/seeds
"$build"/bin/fuzz_seeds "$build"/seeds
for stored in fuzz/seeds/*/; do
    mkdir -p "$build"/seeds/"$(basename "$stored")"
    cp "$stored"* "$build"/seeds/"$(basename "$stored")"/
done

for name in "${names[@]}"; do
    mkdir -p "$build"/corpus/"$name" "$build"/artifacts/"$name" "$build"/logs fuzz/corpus/"$name"
    options=()
    [[ -f fuzz/$name.dict ]] && options+=(-dict=fuzz/"$name".dict)
    echo "$name: $seconds s, log in $build/logs/$name.log"
    # A failure ends that fuzzer's run only; the next one still runs.
    status=0
    run_low "$build"/bin/"${name}"_fuzzer -runs=10000000 -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build"/artifacts/"$name"/ "${options[@]}" \
        "$build"/corpus/"$name" fuzz/corpus/"$name" "$build"/seeds/"$name" \
        >"$build"/logs/"$name".log 2>&1 || status=$?
    if ((interrupted)); then
        echo "$name: interrupted"
        exit 130
    fi
    ((status == 0)) || echo "$name: a finding, see $build/artifacts/$name/"
done

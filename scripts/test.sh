#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite:
#   1. the suite in the normal build (RelWithDebInfo, warnings as errors), then the Debian
#      package built from it and its contents checked;
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. each fuzz target under libFuzzer for a bounded time (VORLA_FUZZ_SECONDS, 60), the PO
#      target's corpus then replayed with leak detection;
#   4. the programs for Windows (scripts/windows.sh: the libraries once into a cache, the
#      programs, the zip), their suites under Wine.
# With --quick only the first step runs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
quick=false
[ "${1:-}" = "--quick" ] && quick=true

if $quick; then
    vorla_install_dependencies "${VORLA_PACKAGES[@]}"
else
    vorla_install_dependencies "${VORLA_PACKAGES[@]}" "${VORLA_TEST_PACKAGES[@]}"
fi
jobs="$(nproc)"
# Each part says how long it took (a new machine's whole run should stay under 75 minutes).
part_started=$SECONDS
part_done() {
    echo "==> $1 took $(( (SECONDS - part_started) / 60 )) min $(( (SECONDS - part_started) % 60 )) s."
    part_started=$SECONDS
}
part_done "Installing what was missing"

echo "== Test suite"
vorla_build build
ctest --test-dir build --output-on-failure -j "$jobs"
part_done "The test suite"
$quick && exit 0

echo "== Debian package"
bash scripts/check-package.sh
part_done "The Debian package"

echo "== Test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
vorla_build build-asan -DVORLA_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS=$sanitizers" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
# libgettextpo is built without frame pointers: only the slow unwinder sees through it to the
# function a suppression names (the fast one stops at its xmalloc on some machines).
leak_options="suppressions=$PWD/tests/lsan.supp"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="$leak_options" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
part_done "The sanitizer suite"

echo "== Fuzzing"
CXX=clang++ vorla_build build-fuzz -DVORLA_FUZZ=ON
seconds="${VORLA_FUZZ_SECONDS:-60}"
for target in readers roundtrip po xliff csv tmx glossary; do
    case "$target" in
        readers | roundtrip) corpus=tests/fuzz/corpus ;;
        *) corpus="tests/fuzz/corpus-$target" ;;
    esac
    scratch="build-fuzz/corpus-$target"
    artifacts="build-fuzz/crashes-$target"
    mkdir -p "$scratch" "$artifacts"
    echo "-- $target, $seconds seconds"
    # The fast unwinder records each allocation's stack: the slow one costs more than most
    # inputs' own work. A freed block stays poisoned for the next 64 MiB freed rather than
    # 256: still far more than one input allocates, but the heap stays small enough not to
    # cost a page fault per allocation (a fifth of the page faults, a third less time).
    # libgettextpo leaks on every read, and a leak makes libFuzzer scan the whole heap after
    # that input, so the PO target fuzzes without leak detection; its corpus is replayed
    # with it below.
    # What libgettextpo leaks grows by about 1 MiB per thousand inputs, so the PO target's
    # memory limit leaves room for a fast machine's minute; one input's own is still capped by
    # -malloc_limit_mb.
    fuzz_options=fast_unwind_on_malloc=1:quarantine_size_mb=64
    rss_limit=512
    [ "$target" = po ] && fuzz_options+=:detect_leaks=0 && rss_limit=2048
    # New inputs go to the scratch folder; the committed corpus and regressions are read only.
    if ! ASAN_OPTIONS="$fuzz_options" \
        "build-fuzz/tests/fuzz/vorla_fuzz_$target" -max_total_time="$seconds" -rss_limit_mb="$rss_limit" \
        -malloc_limit_mb=64 -timeout=5 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$scratch" "$corpus" tests/fuzz/regressions 2>"build-fuzz/fuzz-$target.log"; then
        tail -n 60 "build-fuzz/fuzz-$target.log" >&2
        echo "The fuzz target $target found a failing input in $artifacts: add it to tests/fuzz/regressions." >&2
        exit 1
    fi
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "build-fuzz/fuzz-$target.log"
    if [ "$target" = po ]; then
        # Every input once, each checked for leaks as it runs, under the slow unwinder that
        # sees through libgettextpo (built without frame pointers) to the functions whose own
        # leaks the suppressions name, as in the sanitizer run.
        echo "-- $target, its corpus replayed with leak detection"
        if ! ASAN_OPTIONS=fast_unwind_on_malloc=0 LSAN_OPTIONS="$leak_options" \
            "build-fuzz/tests/fuzz/vorla_fuzz_$target" -runs=0 -rss_limit_mb=512 -malloc_limit_mb=64 -timeout=5 \
            -artifact_prefix="$artifacts/" "$scratch" "$corpus" tests/fuzz/regressions \
            2>"build-fuzz/replay-$target.log"; then
            tail -n 60 "build-fuzz/replay-$target.log" >&2
            echo "The fuzz target $target fails or leaks on an input of its corpus (see build-fuzz/replay-$target.log)." >&2
            exit 1
        fi
    fi
done
part_done "Fuzzing"

echo "== Windows programs, the zip and the installer, checked under Wine"
bash scripts/windows.sh --test
part_done "The Windows part"
echo "The whole test command took $(( SECONDS / 60 )) min $(( SECONDS % 60 )) s."

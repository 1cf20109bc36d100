#!/usr/bin/env bash
# Sets up and builds Fabrisca, then runs every test: once in an optimised
# build (benchmarks built too, not run), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the threaded tests under ThreadSanitizer;
# then the document and catalogue readers are fuzzed for a while. Fails first
# on C++ files that drift from .clang-format; every build treats warnings as
# errors.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs="$(nproc)"

export LIBGL_ALWAYS_SOFTWARE=1

echo "== formatting (.clang-format)"
git ls-files -z -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' \
    'fuzz/*.h' 'fuzz/*.cpp' | xargs -0 clang-format --dry-run --Werror

echo "== optimised build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFABRISCA_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DFABRISCA_SANITIZE=address,undefined \
      -DFABRISCA_BUILD_BENCH=OFF -DFABRISCA_WERROR=ON
cmake --build build-asan -j"$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Headless tests are also checked for leaks; the GUI tests are not, since the
# X and OpenGL libraries keep allocations until the process ends.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" -L unit
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" -L gui

echo "== ThreadSanitizer (threaded tests)"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFABRISCA_SANITIZE=thread \
      -DFABRISCA_BUILD_BENCH=OFF -DFABRISCA_WERROR=ON
cmake --build build-tsan -j"$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan --output-on-failure -j"$jobs" -L threaded

echo "== document reader fuzzing (libFuzzer, 60 s)"
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$jobs" --target document_fuzz
mkdir -p build-fuzz/corpus-document
ASAN_OPTIONS=detect_leaks=1 ./build-fuzz/document_fuzz -max_total_time=60 -max_len=65536 \
    -dict=fuzz/document.dict -artifact_prefix=build-fuzz/ \
    build-fuzz/corpus-document fuzz/corpus/document </dev/null

echo "== catalogue reader fuzzing (libFuzzer, 30 s each)"
cmake --build build-fuzz -j"$jobs" --target material_catalogue_fuzz process_catalogue_fuzz
for catalogue in material:materials process:processes; do
    target="${catalogue%%:*}"
    seeds="${catalogue##*:}"
    mkdir -p "build-fuzz/corpus-$seeds"
    ASAN_OPTIONS=detect_leaks=1 "./build-fuzz/${target}_catalogue_fuzz" -max_total_time=30 \
        -max_len=65536 -dict=fuzz/catalogue.dict -artifact_prefix=build-fuzz/ \
        "build-fuzz/corpus-$seeds" "fuzz/corpus/$seeds" </dev/null
done

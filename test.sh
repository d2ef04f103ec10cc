#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# a Release build, and a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer.
# Warnings are errors in both.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
status=0

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DVANTREEL_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600) || status=1
}

echo "== Release build and tests"
run_suite build/ci-release -DCMAKE_BUILD_TYPE=Release
echo "== Debug build with sanitizers and tests"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build/ci-asan -DCMAKE_BUILD_TYPE=Debug -DVANTREEL_SANITIZE=ON

exit $status

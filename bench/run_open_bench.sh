#!/usr/bin/env bash
# Builds Release, generates a report of 1,000,000 messages (once) and opens it several times
# through the real Open command, each run in a fresh process so that peak memory is its own.
# For scale it also times `wc -l` and `iconv -f utf-8 -t utf-16` on the same file.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
report=${REPORT:-/tmp/vantreel-bench-1m.txt}

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target bench_open >/dev/null
if [ ! -f "$report" ]; then
    /usr/bin/python3 bench/gen_report.py --lang english --messages 1000000 --messages-per-log 40 \
        --continuation-ratio 0.2 --seed 1 -o "$report"
fi
ls -l "$report"
echo "wc -l:"; /usr/bin/time -f "  %e s, %M KB" wc -l "$report"
echo "iconv -f utf-8 -t utf-16:"; /usr/bin/time -f "  %e s, %M KB" iconv -f utf-8 -t utf-16 "$report" >/dev/null
for i in $(seq "$runs"); do
    ./build/release/bench/bench_open "$report"
done

#!/usr/bin/env bash
# Installs what is missing, builds Vantreel in Release and starts it.
# Any arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target vantreel
exec ./build/release/vantreel "$@"

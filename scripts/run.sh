#!/usr/bin/env bash
# Sets up, builds and starts Fabrisca.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFABRISCA_BUILD_TESTS=OFF -DFABRISCA_BUILD_BENCH=OFF
cmake --build build --target fabrisca -j"$(nproc)"
exec ./build/src/fabrisca "$@"

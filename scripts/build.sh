#!/bin/sh
# Installs what is missing and builds the project into build/ with Ninja.
# Arguments are passed to CMake's configure step (e.g. -DXIANGBO_BUILD_BENCH=ON).
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$ROOT/build" -j "$(nproc)"

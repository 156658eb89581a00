#!/bin/sh
# Builds and runs the benchmarks; each prints its time and its ratio to the
# raw SQLite C API.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/build.sh" >/dev/null
"$ROOT/build/bench/xiangbo-bench"

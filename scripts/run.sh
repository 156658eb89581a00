#!/bin/sh
# Installs what is missing, builds the program alone (scripts/test.sh builds
# the tests) and starts it on the embedded default database in the data
# folder ($ZQ_HOME, else the program's folder).
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$ROOT/build" -j "$(nproc)" --target xiangbo
PROGRAM="$ROOT/build/src/xiangbo"
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ] && [ -z "$QT_QPA_PLATFORM" ]; then
    echo "run: no display found; starting on a virtual display (xvfb-run)" >&2
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$PROGRAM" "$@"
fi
exec "$PROGRAM" "$@"

#!/bin/sh
# Builds the Debian package of the program into build/: the programs, their
# libraries, the desktop entry, the icons and the AppStream metainfo.
# Prints the package's path.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/build.sh" "$@"
cd "$ROOT/build"
cpack -G DEB >/dev/null
ls -1 "$ROOT"/build/xiangbo_*.deb | tail -n 1

#!/bin/sh
# Builds the Debian package from the build folder given as $1 into a
# throwaway folder, checks its contents, extracts it (nothing is installed
# on the machine) and runs the extracted programs: the admin tool creates a
# database and the program shows its login dialog on a virtual display.
set -e
BUILD=$1
WORK=$(mktemp -d /tmp/xiangbo-package.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

cd "$BUILD"
cpack -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; exit 1; }
DEB=$(ls "$WORK"/out/xiangbo_*.deb)
dpkg-deb -c "$DEB" >"$WORK/contents"
for path in ./usr/bin/xiangbo ./usr/bin/xiangbo-admin ./usr/share/applications/xiangbo.desktop \
    ./usr/share/icons/hicolor/48x48/apps/xiangbo.png ./usr/share/icons/hicolor/scalable/apps/xiangbo.svg \
    ./usr/share/metainfo/xiangbo.metainfo.xml; do
    grep -q " $path\$" "$WORK/contents" || { echo "missing in the package: $path"; cat "$WORK/contents"; exit 1; }
done
dpkg-deb -f "$DEB" Depends | grep -q "libqt6widgets6" || { echo "no Qt dependency"; dpkg-deb -f "$DEB" Depends; exit 1; }
if dpkg-deb -f "$DEB" Depends | grep -q -- "-dev"; then echo "depends on a -dev package"; exit 1; fi

dpkg-deb -x "$DEB" "$WORK/root"
export ZQ_HOME="$WORK/home"
"$WORK/root/usr/bin/xiangbo-admin" init "$ZQ_HOME/zivur3.db" >/dev/null
[ -s "$ZQ_HOME/zivur3.db" ] || { echo "xiangbo-admin init made no database"; exit 1; }

# The program on a virtual display until its login dialog ("登陆") shows.
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
    "$1/root/usr/bin/xiangbo" >"$1/program.log" 2>&1 &
    PID=$!
    timeout 60 xdotool search --sync --onlyvisible --name "登陆" >/dev/null 2>&1
    FOUND=$?
    kill $PID 2>/dev/null
    [ $FOUND -eq 0 ] || { cat "$1/program.log"; echo "no login dialog"; exit 1; }
' sh "$WORK"
echo "package ok: $(basename "$DEB")"

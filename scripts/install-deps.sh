#!/bin/sh
# Installs every Debian package the project needs. Idempotent: when all
# packages are present it only checks and returns quietly.
set -e

PACKAGES="qt6-base-dev libqt6opengl6-dev qt6-charts-dev libqt6sql6-sqlite
libqt6sql6-psql qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
cmake ninja-build g++ xvfb xauth fonts-wqy-microhei postgresql
libquazip1-qt6-dev libfreexl-dev libxlsxwriter-dev qt6-httpserver-dev zlib1g-dev
libzint-dev sqlite3 libsqlite3-dev poppler-utils libbenchmark-dev ccache
qt6-translations-l10n dpkg-dev xdotool libpq-dev libssl-dev qtkeychain-qt6-dev gnome-keyring dbus-daemon
openssl"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages:$missing (run as root to install them)" >&2
    exit 1
fi

echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing >/dev/null

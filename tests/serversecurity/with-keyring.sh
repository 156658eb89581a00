#!/bin/sh
# Runs the given test program with a Secret Service of its own: a private
# D-Bus session and a keyring daemon whose keyrings live in a throwaway
# folder, unlocked with a password of its own. Nothing of the desktop's own
# session or keyrings is touched. Exits with the program's status.
set -e
WORK=$(mktemp -d /tmp/xiangbo-keyring.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -m 700 "$WORK/run"
export HOME="$WORK" XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/run"
export XIANGBO_TEST_KEYRING=1
dbus-run-session -- sh -c '
    printf "xiangbo-test" | gnome-keyring-daemon --unlock --components=secrets >"$HOME/daemon.log" 2>&1 \
        || { cat "$HOME/daemon.log" >&2; exit 1; }
    exec "$@"
' sh "$@"

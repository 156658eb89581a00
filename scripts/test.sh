#!/bin/bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster on a
# free loopback port, runs every test with ctest and stops the cluster again,
# also on failure. Exits with ctest's status.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/build.sh"

PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ ! -x "$PGBIN/initdb" ]; then
    echo "test: PostgreSQL server binaries not found" >&2
    exit 1
fi

port_free() { ! (echo >"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# Below the system's range of ports for outgoing connections, which no
# probe sees taken before the server binds.
LOW=$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
PORT=$((LOW - 6000))

PGDIR=$(mktemp -d /tmp/xiangbo-pg.XXXXXX)
as_pg() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$PGDIR"; fi
chmod 700 "$PGDIR"

stop_cluster() {
    as_pg "$PGBIN/pg_ctl" -D "$PGDIR/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$PGDIR"
}
trap stop_cluster EXIT

as_pg "$PGBIN/initdb" -D "$PGDIR/data" -U postgres --auth-local=trust --auth-host=trust \
    -E UTF8 --locale=C.UTF-8 >"$PGDIR/initdb.log" 2>&1 || { cat "$PGDIR/initdb.log" >&2; exit 1; }
# Another program may take the port between the probe and the start: then
# the next free one.
STARTED=0
for ATTEMPT in 1 2 3 4 5; do
    while ! port_free "$PORT"; do PORT=$((PORT + 1)); done
    if as_pg "$PGBIN/pg_ctl" -D "$PGDIR/data" -l "$PGDIR/log" -w \
        -o "-p $PORT -k $PGDIR -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null; then
        STARTED=1
        break
    fi
    PORT=$((PORT + 1))
done
[ "$STARTED" = 1 ] || { cat "$PGDIR/log" >&2; exit 1; }

export XIANGBO_TEST_PG="Provider=QPSQL;Data Source=127.0.0.1,$PORT;Initial Catalog=postgres;User ID=postgres;"
set +e
(cd "$ROOT/build" && ctest --output-on-failure -j "$(nproc)" "$@")
STATUS=$?
set -e
exit $STATUS

#!/bin/bash
# Runs the given test program against a throwaway PostgreSQL cluster that
# speaks TLS with a certificate made here by openssl and takes password
# logins (scram-sha-256): the role xbtls only over TLS, xbplain only
# without it. Tells the program where everything is through
# XIANGBO_TLS_PORT, XIANGBO_TLS_CA (the CA that signed the server's
# certificate, made for 127.0.0.1 only) and XIANGBO_TLS_OTHER_CA (a CA
# that did not). Stops the cluster again, also on failure, and exits with
# the program's status.
set -e
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$PGBIN/initdb" ] || { echo "tls-cluster: PostgreSQL server binaries not found" >&2; exit 1; }
command -v openssl >/dev/null || { echo "tls-cluster: openssl not found" >&2; exit 1; }

port_free() { ! (echo >"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# Below the system's range of ports for outgoing connections: the tests'
# own client connections take ports from there, which no probe sees free
# or busy before the server binds.
LOW=$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
PORT=$((LOW - 4000 + RANDOM % 2000))

DIR=$(mktemp -d /tmp/xiangbo-tls.XXXXXX)
as_pg() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
stop_cluster() {
    as_pg "$PGBIN/pg_ctl" -D "$DIR/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$DIR"
}
trap stop_cluster EXIT

# Two CAs; the server's certificate is signed by the first and names only
# the address 127.0.0.1, so "localhost" does not match it.
mkdir "$DIR/certs"
cd "$DIR/certs"
for ca in ca other-ca; do
    openssl req -new -x509 -days 2 -nodes -subj "/CN=xiangbo test $ca" -keyout $ca.key -out $ca.crt 2>/dev/null
done
openssl req -new -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\n' >san.ext
openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 -extfile san.ext \
    -out server.crt 2>/dev/null
chmod 600 server.key
cd - >/dev/null

if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$DIR" "$DIR/certs/server.key" "$DIR/certs/server.crt"; fi
chmod 755 "$DIR" "$DIR/certs"
mkdir "$DIR/sock"
if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$DIR/sock"; fi
as_pg "$PGBIN/initdb" -D "$DIR/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$DIR/initdb.log" 2>&1 || { cat "$DIR/initdb.log" >&2; exit 1; }
as_pg sh -c "cat >'$DIR/data/pg_hba.conf'" <<HBA
local     all  postgres                trust
hostssl   all  xbtls    127.0.0.1/32  scram-sha-256
hostnossl all  xbplain  127.0.0.1/32  scram-sha-256
HBA
# Another program may take the port between the probe and the start: then
# the next free one.
STARTED=0
for ATTEMPT in 1 2 3 4 5; do
    while ! port_free "$PORT"; do PORT=$((PORT + 1)); done
    if as_pg "$PGBIN/pg_ctl" -D "$DIR/data" -l "$DIR/log" -w -o "-p $PORT -k $DIR/sock \
        -c listen_addresses=127.0.0.1 -c fsync=off -c ssl=on -c ssl_cert_file=$DIR/certs/server.crt \
        -c ssl_key_file=$DIR/certs/server.key" start >/dev/null; then
        STARTED=1
        break
    fi
    PORT=$((PORT + 1))
done
[ "$STARTED" = 1 ] || { cat "$DIR/log" >&2; exit 1; }
as_pg "$PGBIN/psql" -q -h "$DIR/sock" -p "$PORT" -U postgres -d postgres \
    -c "create role xbtls login password 'tls-secret'" -c "create role xbplain login password 'plain-secret'" \
    >/dev/null

export XIANGBO_TLS_PORT=$PORT XIANGBO_TLS_CA=$DIR/certs/ca.crt XIANGBO_TLS_OTHER_CA=$DIR/certs/other-ca.crt
# No CA of the user's own may stand in for the one the test names.
HOME=$(mktemp -d "$DIR/home.XXXXXX")
export HOME
unset PGSSLMODE PGSSLROOTCERT PGPASSWORD
set +e
"$@"
STATUS=$?
set -e
exit $STATUS

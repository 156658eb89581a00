#!/bin/sh
# Builds and runs the benchmarks: the data-access layer against the raw
# SQLite C API, the grid at 200,000 rows, the report engine's PDF output and
# the purchase plan store, the goods list at 300,000 goods and plan tracking
# over 100,000 plan lines, price management over 200,000 inquiry lines (all
# four also on PostgreSQL when XIANGBO_TEST_PG is set), order tracking over
# 100,000 order lines with its summary by goods and an order of 3,000 lines
# (also on PostgreSQL), the arrival reports, the purchase summaries and the
# payables fund summary against their statements read bare (bench/README.md;
# PostgreSQL too), the supplier scorecard over 20,000 suppliers and
# 1,000,000 arrival lines (also on PostgreSQL), the three-way match of a
# 3,000-line invoice (also on PostgreSQL), backup and restore of a million document lines beside
# sqlite3 .backup and pg_dump/pg_restore (the server when XIANGBO_TEST_PG is
# set), and with
# XIANGBO_TEST_PG the 60 s stress run of four workstations saving the same
# plans; last the load run of the whole purchasing chain, four workstations
# on the embedded file and, with XIANGBO_TEST_PG, twenty on the server
# (XIANGBO_LOADRUN_SECONDS long, 60 s by default), back to back and with a
# clerk's pause of about a second after each action, the latter beside the
# delay of change notices between two workstations.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/build.sh" -DXIANGBO_BUILD_BENCH=ON >/dev/null
export QT_QPA_PLATFORM=offscreen
"$ROOT/build/bench/xiangbo-bench"
echo
"$ROOT/build/bench/xiangbo-gridbench"
echo
OUT=$(mktemp -d)
"$ROOT/build/bench/xiangbo-report-bench" "$OUT/list.pdf"
rm -rf "$OUT"
echo
"$ROOT/build/bench/xiangbo-plan-bench"
echo
"$ROOT/build/bench/xiangbo-warebench"
echo
"$ROOT/build/bench/xiangbo-tracking-bench"
echo
"$ROOT/build/bench/xiangbo-inquiry-bench"
echo
"$ROOT/build/bench/xiangbo-order-bench"
echo
# The other benchmarks with a bare statement (ours / bare on both engines).
"$ROOT/build/bench/xiangbo-arrivalreports-bench"
echo
"$ROOT/build/bench/xiangbo-summary-bench"
echo
"$ROOT/build/bench/xiangbo-payables-bench"
echo
"$ROOT/build/bench/xiangbo-supplierscore-bench"
echo
"$ROOT/build/bench/xiangbo-backup-bench" --lines 1000000 30
echo
"$ROOT/build/bench/xiangbo-invmatch-bench"
if [ -n "$XIANGBO_TEST_PG" ]; then
    echo
    "$ROOT/build/bench/xiangbo-plan-stress"
fi
echo
"$ROOT/build/bench/xiangbo-loadrun" --workstations 4 --seconds "${XIANGBO_LOADRUN_SECONDS:-60}" --file ""
if [ -n "$XIANGBO_TEST_PG" ]; then
    echo
    "$ROOT/build/bench/xiangbo-loadrun" --workstations 20 --seconds "${XIANGBO_LOADRUN_SECONDS:-60}"
    echo
    "$ROOT/build/bench/xiangbo-loadrun" --workstations 20 --think 1000 --seconds "${XIANGBO_LOADRUN_SECONDS:-60}" &
    PACED=$!
    sleep 10
    "$ROOT/build/bench/xiangbo-notice-bench" --changes 100
    wait $PACED
fi

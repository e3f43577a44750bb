#!/usr/bin/env bash
# Two counters and a preparation screen on one machine, with the central
# server: starts a local PostgreSQL (a cluster in /tmp/quorbit-hub-demo-<uid>,
# reached only through a Unix socket there; as root it runs as the postgres user),
# creates the central schema (quorbit-hub init), and starts two terminals,
# "caixa-1" and "caixa-2" of the shop "Demo", each on its own copy of the
# demo data folder with its own PDV simulator, plus the preparation screen
# as on a PC of its own: a folder with only its configuration, reading the
# orders of both counters from the server (each card names its counter).
# Every sale of either counter goes to the server; quorbit-hub status tells
# what it holds, and "Resumo do Dia" shows the shop ("Esta loja").
#
# Without a display the windows run under a virtual one (Xvfb).
#
#   scripts/hub-demo.sh          build, start everything, stop it all when the terminals close
#   scripts/hub-demo.sh status   what the server holds of each counter (the demo's
#                                server is started for it when it is stopped, and
#                                stopped again after)
#   scripts/hub-demo.sh stop     stop the demo's PostgreSQL
#   QUORBIT_BUILT=<folder>       a build folder already built: nothing is installed
#                                or built, its programs are started (the tests)
#   QUORBIT_HUB_DEMO_DIR=<folder> the counters' folders (default build/hub-demo)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$root/build"
[ -n "${QUORBIT_BUILT:-}" ] && build="$(cd "$QUORBIT_BUILT" && pwd)"
demo="${QUORBIT_HUB_DEMO_DIR:-$build/hub-demo}"
# The server's folder is where the postgres user can reach it.
pgdir="${TMPDIR:-/tmp}/quorbit-hub-demo-$(id -u)"
port=54329
conexao="host=$pgdir port=$port dbname=quorbit user=quorbit"
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)

as_pg() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

pg_running() {
    [ -d "$pgdir/data" ] && as_pg "$bin/pg_ctl" -D "$pgdir/data" status >/dev/null 2>&1
}

pg_up() {
    pg_running || as_pg "$bin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
        -o "-k $pgdir -p $port -c listen_addresses=''" start >/dev/null
}

pg_start() {
    [ -n "$bin" ] || { echo "PostgreSQL not found: install the Debian package postgresql" >&2; exit 1; }
    mkdir -p "$pgdir"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$pgdir"
    if [ ! -d "$pgdir/data" ]; then
        as_pg "$bin/initdb" -D "$pgdir/data" -A trust -U quorbit -E UTF8 --no-locale >/dev/null
    fi
    pg_up
    as_pg "$bin/psql" -h "$pgdir" -p $port -U quorbit -d postgres -tAc \
        "SELECT 1 FROM pg_database WHERE datname = 'quorbit'" | grep -q 1 \
        || as_pg "$bin/createdb" -h "$pgdir" -p $port -U quorbit quorbit
    "$build/app/quorbit-hub" init "$conexao"
}

pg_stop() {
    [ -d "$pgdir/data" ] && as_pg "$bin/pg_ctl" -D "$pgdir/data" -m fast stop >/dev/null 2>&1 || true
}

# What the server holds, started for the while when the demo has ended.
pg_status() {
    if [ -z "$bin" ] || [ ! -d "$pgdir/data" ]; then
        echo "The demo's server is not there ($pgdir): start the demo with scripts/hub-demo.sh." >&2
        return 1
    fi
    local was_running=1 rc=0
    pg_running || { was_running=0; pg_up; }
    "$build/app/quorbit-hub" status "$conexao" || rc=$?
    [ $was_running = 1 ] || pg_stop
    return $rc
}

case "${1:-}" in
    stop) pg_stop; exit 0 ;;
    status) pg_status; exit $? ;;
    "") ;;
    *) echo "Usage: scripts/hub-demo.sh [status|stop]" >&2; exit 2 ;;
esac

source scripts/setup.sh
if [ -z "${QUORBIT_BUILT:-}" ]; then
    quorbit_install_packages
    quorbit_build build
fi
pg_start

# Each counter: its own folder with a copy of the terminal (it finds its data
# folder beside itself) and the demo data, configured for the server.
pids=()
cleanup() {
    [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null || true
    pg_stop
}
trap cleanup EXIT
for caixa in caixa-1 caixa-2; do
    dir="$demo/$caixa"
    mkdir -p "$dir"
    cp -f "$build/app/quorbit" "$dir/quorbit"
    if [ ! -d "$dir/quorbit_module" ]; then
        cp -r "$root/demo/quorbit_module" "$dir/quorbit_module"
        # The demo's values are empty: each is written after its "=".
        sed -i -e "s|^hubConexao=|hubConexao=$conexao|" -e "s|^loja=|loja=Demo|" -e "s|^terminal=|terminal=$caixa|" \
            "$dir/quorbit_module/QuorbitConfig.ini"
    fi
    mkdir -p "$dir/quorbit_module/Comandos"
    if [ -x "$build/tools/pdvsim/pdv-sim" ]; then
        "$build/tools/pdvsim/pdv-sim" --data "$dir/quorbit_module" & pids+=($!)
    fi
done

# The preparation screen's folder: the shop's configuration, no journal; its
# own state (Preparo.db) and log come beside it.
mkdir -p "$demo/preparo/quorbit_module"
if [ ! -f "$demo/preparo/quorbit_module/QuorbitConfig.ini" ]; then
    sed -e "s|^hubConexao=|hubConexao=$conexao|" -e "s|^loja=|loja=Demo|" \
        "$root/demo/quorbit_module/QuorbitConfig.ini" >"$demo/preparo/quorbit_module/QuorbitConfig.ini"
fi

start_all() {
    local p=()
    "$demo/caixa-1/quorbit" & p+=($!)
    "$demo/caixa-2/quorbit" & p+=($!)
    # The preparation screen of the shop: both counters' orders, from the server.
    if [ -x "$build/app/quorbit-preparo" ]; then "$build/app/quorbit-preparo" --data "$demo/preparo/quorbit_module" & p+=($!); fi
    trap 'kill "${p[@]}" 2>/dev/null || true' EXIT TERM INT
    wait "${p[0]}" "${p[1]}" || true
    kill "${p[@]}" 2>/dev/null || true
}
export demo build
quorbit_with_display start_all || true
echo "What the server holds:"
"$build/app/quorbit-hub" status "$conexao" || true
echo "The demo's server is stopped; scripts/hub-demo.sh status starts it again for a look."

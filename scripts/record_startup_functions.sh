#!/usr/bin/env bash
# Records which functions of the program's library a start runs, into
# src/panel_app/startup_functions.txt, which the build places together at
# the head of the library's code (src/panel_app/CMakeLists.txt). Run it
# after a build, when start-up code has changed much; commit the list.
#
# Each start runs under callgrind, offscreen, in folders of its own and on
# loopback only: the panel with examples/demo.template in its storage, the
# panel with the memory benchmark's configuration of 100 pages over five
# devices (as a site's panel has: its buttons look their devices up, its
# log is busier), then the designer. Each run ends when the role has shown
# its first screen and settled. The panel's functions (of both its starts)
# come first, as the panel is the role that runs for months; then those
# only the designer runs. Each function is listed under every name it has
# in the library (a constructor's or destructor's aliases among them),
# sorted within its group so that a new recording differs from the last
# only where the code did.
#
# scripts/record_startup_functions.sh [BUILD_DIR]   (default: build)
set -euo pipefail
# Names sort and join byte by byte.
export LC_ALL=C
BUILD_DIR=$(cd "${1:-build}" && pwd)
cd "$(dirname "$0")/.."
PROGRAM="$BUILD_DIR/runner/Velmora_Touch"
LIBRARY="$BUILD_DIR/src/panel_app/libpanel_app.so"
WRITE_PACK="$BUILD_DIR/bench/bench_write_pack"
LIST=src/panel_app/startup_functions.txt
# Under callgrind a start takes ten to fifty times as long as without.
START_LIMIT_SECONDS=300
# Past the first of the panel's IP checks (every 10 s from its start),
# which it runs all the time it runs.
SETTLE_SECONDS=12

for tool in valgrind nm; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$PROGRAM" ] && [ -e "$LIBRARY" ] && [ -x "$WRITE_PACK" ] || { echo "no program and benchmarks built in $BUILD_DIR" >&2; exit 1; }

ROOT=$(mktemp -d)
RUNNING=
trap '[ -z "$RUNNING" ] || kill "$RUNNING" 2>/dev/null || true; rm -rf "$ROOT"' EXIT

record() { # name role [pack]
    run="$ROOT/$1"
    mkdir -p "$run/data" "$run/storage" "$run/runtime"
    chmod 700 "$run/runtime"
    [ -z "${3:-}" ] || cp "$3" "$run/storage/start.orvane"
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$run/runtime" VELMORA_DATA_DIR="$run/data" \
        VELMORA_STORAGE_DIRS="$run/storage" VELMORA_PANEL_IP=127.0.0.1 VELMORA_BROADCAST=127.0.0.1 \
        valgrind --tool=callgrind --demangle=no --dump-instr=no --compress-strings=no \
        --callgrind-out-file="$run/callgrind.%p.out" "$PROGRAM" "--role=$2" >"$run/output.txt" 2>&1 &
    RUNNING=$!
    # Both roles log this once their first screen is up.
    waited=0
    until grep -q 'onAppLoaded----' "$run/output.txt"; do
        if ! kill -0 "$RUNNING" 2>/dev/null || [ "$waited" -ge "$START_LIMIT_SECONDS" ]; then
            echo "the $2 role did not start ($1); its output:" >&2
            cat "$run/output.txt" >&2
            exit 1
        fi
        sleep 1
        waited=$((waited + 1))
    done
    sleep "$SETTLE_SECONDS"
    # The program ends on SIGTERM; callgrind writes its counts then. A
    # child that ends before it runs another program writes a file of its
    # own.
    kill -TERM "$RUNNING"
    wait "$RUNNING" 2>/dev/null || true
    counts="$run/callgrind.$RUNNING.out"
    RUNNING=
    # The functions that ran in the library ("fn=" under its "ob="), without
    # callgrind's marks of recursion ("'2") and the places it has no name for.
    awk '/^ob=/ { library = index($0, "/libpanel_app.so") > 0 }
         /^fn=/ && library { name = substr($0, 4); sub(/'\''[0-9]+$/, "", name); print name }' \
        "$counts" | grep -v '^0x' | sort -u >"$run/ran.txt"
}

# Every name of the function at each address that ran.
all_names() { # file of names
    nm "$LIBRARY" | awk 'NF == 3 { print $1, $3 }' | sort -k2,2 >"$ROOT/symbols.txt"
    join -1 2 -2 1 -o 1.1 "$ROOT/symbols.txt" "$1" | sort -u >"$ROOT/addresses.txt"
    sort -k1,1 "$ROOT/symbols.txt" | join -o 1.2 - "$ROOT/addresses.txt" | sort -u
}

"$WRITE_PACK" "$ROOT/site.orvane"
record demo panel examples/demo.template
record site panel "$ROOT/site.orvane"
record designer designer
sort -u "$ROOT/demo/ran.txt" "$ROOT/site/ran.txt" >"$ROOT/panel_ran.txt"
all_names "$ROOT/panel_ran.txt" >"$ROOT/panel.txt"
all_names "$ROOT/designer/ran.txt" | comm -23 - "$ROOT/panel.txt" >"$ROOT/designer.txt"
{
    echo "# The functions a start runs, first the panel's, then the designer's others."
    echo "# Recorded by scripts/record_startup_functions.sh; do not edit by hand."
    cat "$ROOT/panel.txt" "$ROOT/designer.txt"
} >"$LIST"
echo "$(wc -l <"$ROOT/panel.txt") + $(wc -l <"$ROOT/designer.txt") names in $LIST"

#!/bin/sh
# Runs one libFuzzer target.
#   run_fuzzer.sh BINARY SEED_DIR seeds
#     replays every seed file once (the test run);
#   run_fuzzer.sh BINARY SEED_DIR SECONDS WORK_DIR
#     fuzzes for SECONDS from the seeds and what earlier runs found, keeping
#     new inputs in WORK_DIR/corpus and a failing input in WORK_DIR/artifacts.
# A dictionary dict/<seed folder name>.dict beside this script, if there is
# one, feeds the mutations. The targets' own log lines go to standard
# output, which stays closed.
set -eu
binary=$1
seeds=$2
mode=$3
dict="$(dirname "$0")/dict/$(basename "$seeds").dict"

if [ "$mode" = seeds ]; then
  # Files, not the folder: libFuzzer then runs each once and stops.
  set --
  for seed in "$seeds"/*; do
    [ -f "$seed" ] && set -- "$@" "$seed"
  done
  [ $# -gt 0 ] || { echo "No seed files in $seeds" >&2; exit 1; }
  exec "$binary" -close_fd_mask=1 "$@"
fi

work=$4
mkdir -p "$work/corpus" "$work/artifacts"
set -- -close_fd_mask=1 -max_total_time="$mode" -timeout=25 -print_final_stats=1 -artifact_prefix="$work/artifacts/"
[ -f "$dict" ] && set -- "$@" -dict="$dict"
exec "$binary" "$@" "$work/corpus" "$seeds"

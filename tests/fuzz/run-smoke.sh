#!/usr/bin/env bash
# Runs one fuzz target for its smoke time: run-smoke.sh TARGET WORK_CORPUS SEEDS [libFuzzer flags].
# New inputs go to WORK_CORPUS; SEEDS is only read.
set -euo pipefail
target=$1 work=$2 seeds=$3
shift 3
mkdir -p "$work"
exec "$target" "$@" "$work" "$seeds"

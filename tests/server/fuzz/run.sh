#!/usr/bin/env bash
# Runs the request fuzzer briefly from a copy of the seed corpus (ctest's use).
# Usage: run.sh FUZZER SEED_CORPUS RUNS
set -euo pipefail
fuzzer=$1 seeds=$2 runs=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$seeds"/* "$work"/
cd "$work"
"$fuzzer" -runs="$runs" -max_len=4096 -seed=1 -timeout=10 -rss_limit_mb=4096 "$work"

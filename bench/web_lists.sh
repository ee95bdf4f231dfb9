#!/usr/bin/env bash
# JVRAdmin's lists beside their bare reads (webadmin_lists_bench) over the bench's large data: loads
# bench/web_lists_data.sql as the web database's owner, runs the bench with the arguments
# given (Google Benchmark's flags), and removes the data again whatever the bench did.
# JVR_BENCH_OTHERS=<n> loads n emitents of the other regions instead of one (10: ten times the other
# regions' rows).
# usage: web_lists.sh [build folder] [flags]   (build/ by default)
set -uo pipefail
cd "$(dirname "$0")/.." && . scripts/env.sh && jvr_load_credentials
build=${1:-build}
shift || true
owner() { jvr_psql_as "$JVR_WEB_USER" "$JVR_WEB_PASSWORD" "$JVR_WEB_DB" "$@" >/dev/null; }
trap 'owner -f bench/web_lists_clean.sql' EXIT
owner -v others="${JVR_BENCH_OTHERS:-1}" -f bench/web_lists_data.sql || exit 1
"$build/bench/webadmin_lists_bench" "$@"

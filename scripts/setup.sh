#!/usr/bin/env bash
# Everything a fresh Debian 12 machine needs before the programs run: packages and locale,
# the build, the private PostgreSQL cluster and both databases. Safe to run again.
# JVR_BUILD_JOBS limits the build's parallel jobs (all cores by default); JVR_BUILD_TARGET builds one
# target instead of everything (run-main.sh: jvr_programs, the programs without tests and benches).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"

"$here/install-deps.sh"
cmake -S "$JVR_ROOT" -B "$JVR_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$JVR_BUILD_DIR" -j "${JVR_BUILD_JOBS:-$(nproc)}" ${JVR_BUILD_TARGET:+--target "$JVR_BUILD_TARGET"}
"$here/pg-cluster.sh" start
"$here/db-install.sh"

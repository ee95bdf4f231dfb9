#!/usr/bin/env bash
# Everything a fresh Debian 12 machine needs before the programs run: packages and locale,
# the build, the private PostgreSQL cluster and both databases. Safe to run again.
# JVR_BUILD_JOBS limits the build's parallel jobs (all cores by default).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"

"$here/install-deps.sh"
cmake -S "$JVR_ROOT" -B "$JVR_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$JVR_BUILD_DIR" -j "${JVR_BUILD_JOBS:-$(nproc)}"
"$here/pg-cluster.sh" start
"$here/db-install.sh"

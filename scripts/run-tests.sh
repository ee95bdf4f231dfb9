#!/usr/bin/env bash
# Sets everything up (setup.sh, which builds everything: programs, tests and benches) and runs every
# test; extra arguments go to ctest (-L db, -R name).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
JVR_BUILD_TARGET= "$here/setup.sh"
. "$here/env.sh"
jvr_load_credentials
[ -x "$here/mail-servers.sh" ] && "$here/mail-servers.sh" start
cd "$JVR_BUILD_DIR"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
# The fuzz targets, each briefly on its seeds, in a build of their own (JVR_SKIP_FUZZ=1 leaves them out).
[ "${JVR_SKIP_FUZZ:-0}" = 1 ] || "$here/run-fuzz.sh"

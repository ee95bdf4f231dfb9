#!/usr/bin/env bash
# Sets everything up (setup.sh) and runs the main job. It builds the programs alone (the services, the
# administration programs and the main job's tools); run-tests.sh builds the tests and benches too.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
JVR_BUILD_TARGET=jvr_programs "$here/setup.sh"
. "$here/env.sh"
jvr_load_credentials
exec "$here/main-job.sh" "$@"

#!/usr/bin/env bash
# Sets everything up (setup.sh) and runs the main job.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh"
. "$here/env.sh"
jvr_load_credentials
exec "$here/main-job.sh" "$@"

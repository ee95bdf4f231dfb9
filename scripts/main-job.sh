#!/usr/bin/env bash
# The main job: each database's version as the programs read it.
set -euo pipefail
. "$(dirname "$0")/env.sh"
jvr_load_credentials
"$JVR_BUILD_DIR/tools/jvr-dbversion" web
"$JVR_BUILD_DIR/tools/jvr-dbversion" yd

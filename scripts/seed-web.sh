#!/usr/bin/env bash
# Loads the demo data of the web database (db/web/seed/*.sql, in name order, each in one
# transaction) into this checkout's private cluster. The schema installer never loads these
# files: run this after scripts/db-install.sh for a web database with demo data. Safe to run
# again.
set -euo pipefail
. "$(dirname "$0")/env.sh"
jvr_load_credentials

jvr_load_seed web "$JVR_WEB_USER" "$JVR_WEB_PASSWORD" "$JVR_WEB_DB"
echo "seed-web: $JVR_WEB_DB seeded"

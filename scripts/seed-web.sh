#!/usr/bin/env bash
# Loads the demo data of the web database (db/web/seed/*.sql, in name order, each in one
# transaction) into this checkout's private cluster. The schema installer never loads these
# files; the demo and the screenshot tour call this script after scripts/db-install.sh. Safe to
# run again.
set -euo pipefail
. "$(dirname "$0")/env.sh"
jvr_load_credentials

for f in "$JVR_ROOT"/db/web/seed/*.sql; do
  [ -e "$f" ] || continue
  PGPASSWORD=$JVR_WEB_PASSWORD "$JVR_PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -1 \
    -h "$JVR_PG_HOST" -p "$JVR_PG_PORT" -U "$JVR_WEB_USER" -d "$JVR_WEB_DB" \
    -c "SET client_min_messages = warning" -c "SET search_path = $JVR_SCHEMA, oracle, public" \
    -f "$f" >/dev/null || { echo "seed-web: $f failed" >&2; exit 1; }
done
echo "seed-web: $JVR_WEB_DB seeded"

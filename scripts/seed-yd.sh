#!/usr/bin/env bash
# Loads the demo data of the YD database (db/yd/seed/*.sql, in name order, each in one
# transaction) into this checkout's private cluster. The schema installer never loads these
# files; tests and the demo job call this script after scripts/db-install.sh. Safe to run again.
set -euo pipefail
. "$(dirname "$0")/env.sh"
jvr_load_credentials

jvr_load_seed yd "$JVR_YD_USER" "$JVR_YD_PASSWORD" "$JVR_YD_DB"
# This computer runs the demo's YD-out service (the upper-case short host name).
computer=$(hostname | cut -d. -f1 | tr '[:lower:]' '[:upper:]')
PGPASSWORD=$JVR_YD_PASSWORD "$JVR_PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 \
  -h "$JVR_PG_HOST" -p "$JVR_PG_PORT" -U "$JVR_YD_USER" -d "$JVR_YD_DB" -v computer="$computer" >/dev/null <<SQL
SET search_path = $JVR_SCHEMA, oracle, public;
SELECT jvr_export_out_pack__set_jvr_param('PC_SRV_NAME_YD_OUT', :'computer');
SQL
echo "seed-yd: $JVR_YD_DB seeded"

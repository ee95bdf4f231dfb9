#!/usr/bin/env bash
# The schema files build both databases from nothing and load a second time without error.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
export JVR_WEB_DB=jvr_web_scratch JVR_YD_DB=jvr_yd_scratch
. "$root/scripts/env.sh"
jvr_load_credentials
drop() {
  jvr_psql_super -d postgres -c "DROP DATABASE IF EXISTS $JVR_WEB_DB" -c "DROP DATABASE IF EXISTS $JVR_YD_DB" >/dev/null
}
trap drop EXIT
drop
"$root/scripts/db-install.sh" >/dev/null
"$root/scripts/db-install.sh" >/dev/null
for db in "$JVR_WEB_DB" "$JVR_YD_DB"; do
  enc=$(jvr_psql_super -d "$db" -tAc "SELECT pg_encoding_to_char(encoding) || ' ' || datctype FROM pg_database WHERE datname = current_database()")
  [ "$enc" = "WIN1251 ru_RU.CP1251" ] || { echo "$db: $enc" >&2; exit 1; }
done
web=$(jvr_psql_super -d "$JVR_WEB_DB" -tAc "SELECT version FROM $JVR_SCHEMA.v_jvr_version_db")
yd=$(jvr_psql_super -d "$JVR_YD_DB" -tAc "SELECT version FROM $JVR_SCHEMA.v_jvr_yd_version_db")
[[ $web == 2.9.2.0* && $yd == 2.9.2.0* ]] || { echo "versions: web '$web', yd '$yd'" >&2; exit 1; }
echo "schema install: both databases built twice, versions $web / $yd"

#!/usr/bin/env bash
# Creates (or brings up to date) the two databases of this checkout's private cluster:
# roles, databases in Windows-1251, the exchange schema, orafce, then every schema file of
# db/web/ and db/yd/ in name order, each in one transaction. Safe to run again.
set -euo pipefail
. "$(dirname "$0")/env.sh"
jvr_load_credentials

create_side() {
  local db=$1 role=$2 password=$3 dir=$4
  jvr_psql_super -d postgres -v role="$role" -v password="$password" <<'SQL'
SELECT format('CREATE ROLE %I LOGIN', :'role')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'role') \gexec
ALTER ROLE :"role" LOGIN PASSWORD :'password';
-- Sessions set their messages to English whatever the server's language.
GRANT SET ON PARAMETER lc_messages TO :"role";
SQL
  if ! jvr_psql_super -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = '$db'" | grep -q 1; then
    jvr_psql_super -d postgres -c "CREATE DATABASE $db OWNER $role ENCODING 'WIN1251' \
      LC_COLLATE 'ru_RU.CP1251' LC_CTYPE 'ru_RU.CP1251' TEMPLATE template0"
  fi
  jvr_psql_super -d "$db" -v schema="$JVR_SCHEMA" -v role="$role" <<'SQL'
CREATE EXTENSION IF NOT EXISTS orafce;
CREATE EXTENSION IF NOT EXISTS pgcrypto;
CREATE SCHEMA IF NOT EXISTS :"schema" AUTHORIZATION :"role";
GRANT USAGE ON SCHEMA oracle TO :"role";
SQL
  jvr_psql_super -d postgres -c "ALTER DATABASE $db SET search_path = $JVR_SCHEMA, oracle, public"
  local f
  for f in "$JVR_ROOT/$dir"/*.sql; do
    [ -e "$f" ] || continue
    PGPASSWORD=$password "$JVR_PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -1 \
      -h "$JVR_PG_HOST" -p "$JVR_PG_PORT" -U "$role" -d "$db" \
      -c "SET client_min_messages = warning" -c "SET search_path = $JVR_SCHEMA, oracle, public" \
      -f "$f" >/dev/null || { echo "db-install: $f failed" >&2; exit 1; }
  done
  echo "db-install: $db ready (schema $JVR_SCHEMA, role $role)"
}

# The logins besides the two owners, cluster-wide, made before the schemas so that the schema files
# grant them their rights (db/web/095_web_logins.sql, db/yd/095_yd_logins.sql): the administration
# login of both programs (jvr_user), the web operator, the regional administrators' login, the web
# portal's login (jvr_portal) and the exchange services' login of each side.
create_login() {
  jvr_psql_super -d postgres -v role="$1" -v password="$2" <<'SQL'
SELECT format('CREATE ROLE %I LOGIN', :'role')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'role') \gexec
ALTER ROLE :"role" LOGIN PASSWORD :'password';
GRANT SET ON PARAMETER lc_messages TO :"role";
SQL
}
create_login "$JVR_YD_ADMIN_USER" "$JVR_YD_ADMIN_PASSWORD"
create_login "$JVR_YD_EXCH_USER" "$JVR_YD_EXCH_PASSWORD"
create_login "$JVR_WEB_OPERATOR_USER" "$JVR_WEB_OPERATOR_PASSWORD"
create_login "$JVR_WEB_MANAGER_USER" "$JVR_WEB_MANAGER_PASSWORD"
create_login "$JVR_WEB_EXCH_USER" "$JVR_WEB_EXCH_PASSWORD"
create_login "$JVR_WEB_PORTAL_USER" "$JVR_WEB_PORTAL_PASSWORD"

# The web owner hashes the managers' passwords (pgcrypto), reads its sessions' start times to
# bind a manager's proof to one session (pg_read_all_stats), and sets the password of the web
# services' login (CREATEROLE, jvr_utils__set_service_password).
jvr_psql_super -d postgres -v role="$JVR_WEB_USER" <<'SQL'
SELECT format('CREATE ROLE %I LOGIN', :'role')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'role') \gexec
ALTER ROLE :"role" CREATEROLE;
GRANT pg_read_all_stats TO :"role";
SQL
create_side "$JVR_WEB_DB" "$JVR_WEB_USER" "$JVR_WEB_PASSWORD" db/web
jvr_psql_super -d "$JVR_WEB_DB" -v admin="$JVR_YD_ADMIN_USER" -v operator="$JVR_WEB_OPERATOR_USER" \
  -v manager="$JVR_WEB_MANAGER_USER" -v exch="$JVR_WEB_EXCH_USER" -v portal="$JVR_WEB_PORTAL_USER" <<'SQL'
GRANT USAGE ON SCHEMA oracle TO :"admin", :"operator", :"manager", :"exch", :"portal";
SQL
create_side "$JVR_YD_DB" "$JVR_YD_USER" "$JVR_YD_PASSWORD" db/yd
jvr_psql_super -d "$JVR_YD_DB" -v admin="$JVR_YD_ADMIN_USER" -v exch="$JVR_YD_EXCH_USER" <<'SQL'
GRANT USAGE ON SCHEMA oracle TO :"admin", :"exch";
SQL
# The YD owner sets the password of the YD services' login (jvr_export_out_pack__set_service_password).
jvr_psql_super -d postgres -v role="$JVR_YD_USER" <<'SQL'
ALTER ROLE :"role" CREATEROLE;
SQL

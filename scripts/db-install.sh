#!/usr/bin/env bash
# Creates (or brings up to date) the two databases of this checkout's private cluster:
# roles, databases in Windows-1251, the exchange schema, orafce, then every schema file of
# db/web/ and db/yd/ in name order, each in one transaction; then, as the superuser, the services'
# password routine, who may connect, who may take advisory locks, and what of the extensions and of
# the cluster's own databases no login reaches (db/superuser/). Safe to run again, also over a
# database of an earlier version, which it brings to the same rights. What the superuser runs keeps
# to its own path (pg_catalog, pg_temp: jvr_psql_super) and names the project's objects with their
# schema, so nothing an owner makes in the schemas it writes runs as the superuser.
set -euo pipefail
. "$(dirname "$0")/env.sh"
jvr_load_credentials

# The database's defaults, the installer's alone: database_defaults DB ZONE.
database_defaults() {
  jvr_psql_super -d postgres -c "ALTER DATABASE $1 RESET ALL" \
    -c "ALTER DATABASE $1 SET search_path = $JVR_SCHEMA, oracle, public, pg_temp" \
    -c "ALTER DATABASE $1 SET TimeZone = '$2'" >/dev/null
}

create_side() {
  local db=$1 role=$2 password=$3 dir=$4
  create_login "$role" "$password"
  if ! jvr_psql_super -d postgres -tAc "SELECT 1 FROM pg_catalog.pg_database WHERE datname = '$db'" | grep -q 1; then
    jvr_psql_super -d postgres -c "CREATE DATABASE $db OWNER $role ENCODING 'WIN1251' \
      LC_COLLATE 'ru_RU.CP1251' LC_CTYPE 'ru_RU.CP1251' TEMPLATE template0"
  fi
  # The database's defaults are the installer's alone: the owner may set any (a role, read-only
  # transactions, timeouts), and they would hold in the superuser's sessions too. Every path searches
  # temporary objects last, so that none stands in for one of the schema's.
  # The cluster's time zone is the database's own too, read where no login's default reaches: a
  # program session whose login gave itself another zone is put back to it (platform/db,
  # Session::Connect), so the times the schema writes stay the server's.
  local zone
  zone=$(jvr_psql_super -d postgres -tAc "SHOW TimeZone")
  database_defaults "$db" "$zone"
  jvr_psql_super -d "$db" -v schema="$JVR_SCHEMA" -v role="$role" <<'SQL'
CREATE EXTENSION IF NOT EXISTS orafce SCHEMA public;
CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA public;
CREATE SCHEMA IF NOT EXISTS :"schema" AUTHORIZATION :"role";
GRANT USAGE ON SCHEMA oracle TO :"role";
SQL
  # What the owner's routines may know of a server session, before the files that call it.
  jvr_psql_super -d "$db" -v owner="$role" -f "$JVR_ROOT/db/superuser/own_session.sql" >/dev/null
  local f
  for f in "$JVR_ROOT/$dir"/*.sql; do
    [ -e "$f" ] || continue
    jvr_psql_as "$role" "$password" "$db" -1 -c "SET search_path = $JVR_SCHEMA, oracle, public, pg_temp" \
      -f "$f" >/dev/null || { echo "db-install: $f failed" >&2; exit 1; }
  done
  # And again after them: code of the owner's that its own files ran may have set others meanwhile.
  database_defaults "$db" "$zone"
  echo "db-install: $db ready (schema $JVR_SCHEMA, role $role)"
}

# The logins besides the two owners, cluster-wide, made before the schemas so that the schema files
# grant them their rights (db/web/095_web_logins.sql, db/yd/095_yd_logins.sql): the administration
# login of each database (jvr_user the web one's, jvr_yd_user the YD one's: no login but the
# superuser connects to both), the web operator, the regional administrators' login, the web
# portal's login (jvr_portal) and the exchange services' login of each side.
# create_side makes each owner the same way. Sessions set their messages to English whatever the
# server's language. No statement holds a password: the role's is sent as its SCRAM-SHA-256
# verifier, made on this side (jvr_password_verifier), which the server stores as it is; a text
# that is no verifier would be taken for the password itself, so none is sent. Each login's
# temporary files are bounded (temp_file_limit, a setting only the superuser gives:
# JVR_TEMP_FILE_LIMIT, db/README.md says why that figure).
create_login() {
  local verifier
  verifier=$(jvr_password_verifier "$1" "$2")
  [[ $verifier == SCRAM-SHA-256\$* ]] || { echo "db-install: no password verifier for $1" >&2; exit 1; }
  jvr_psql_super -d postgres -v role="$1" -v verifier="$verifier" -v temp_limit="$JVR_TEMP_FILE_LIMIT" <<'SQL'
SELECT pg_catalog.format('CREATE ROLE %I LOGIN', :'role')
 WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = :'role') \gexec
ALTER ROLE :"role" LOGIN PASSWORD :'verifier';
ALTER ROLE :"role" SET temp_file_limit = :'temp_limit';
GRANT SET ON PARAMETER lc_messages TO :"role";
SQL
}
create_login "$JVR_WEB_ADMIN_USER" "$JVR_WEB_ADMIN_PASSWORD"
create_login "$JVR_YD_ADMIN_USER" "$JVR_YD_ADMIN_PASSWORD"
create_login "$JVR_YD_EXCH_USER" "$JVR_YD_EXCH_PASSWORD"
create_login "$JVR_WEB_OPERATOR_USER" "$JVR_WEB_OPERATOR_PASSWORD"
create_login "$JVR_WEB_MANAGER_USER" "$JVR_WEB_MANAGER_PASSWORD"
create_login "$JVR_WEB_EXCH_USER" "$JVR_WEB_EXCH_PASSWORD"
create_login "$JVR_WEB_PORTAL_USER" "$JVR_WEB_PORTAL_PASSWORD"

# A role the installer does not know (made later, by hand or by a test) has the same bound on its
# temporary files; the superuser none.
jvr_psql_super -d postgres -v temp_limit="$JVR_TEMP_FILE_LIMIT" <<'SQL'
ALTER ROLE ALL SET temp_file_limit = :'temp_limit';
ALTER ROLE postgres SET temp_file_limit = -1;
SQL

# The owners hold no CREATEROLE (in PostgreSQL 15 it is close to superuser): the services' password
# is set by a routine of jvr_service_passwords, a role that cannot log in and does nothing else
# (db/superuser/service_password.sql). An owner that held CREATEROLE before loses it here.
jvr_psql_super -d postgres <<'SQL'
SELECT 'CREATE ROLE jvr_service_passwords NOLOGIN'
 WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'jvr_service_passwords') \gexec
ALTER ROLE jvr_service_passwords NOLOGIN NOINHERIT CREATEROLE;
SELECT pg_catalog.format('REVOKE jvr_service_passwords FROM %I', pg_catalog.pg_get_userbyid(m.member))
  FROM pg_catalog.pg_auth_members m WHERE m.roleid = 'jvr_service_passwords'::pg_catalog.regrole \gexec
SQL

# The web owner hashes the managers' passwords (pgcrypto). No role but the superuser is a member of
# a predefined role: pg_read_all_stats, which the web owner held once to bind a manager's proof to
# one session, shows every session's statement text; its routines ask the superuser's for their
# caller's session start instead (db/superuser/own_session.sql). Any role of the cluster that holds
# one loses it here.
jvr_psql_super -d postgres -v role="$JVR_WEB_USER" -v yd="$JVR_YD_USER" <<'SQL'
SELECT pg_catalog.format('CREATE ROLE %I LOGIN', :'role')
 WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = :'role') \gexec
SELECT pg_catalog.format('ALTER ROLE %I NOCREATEROLE', r.rolname) FROM pg_catalog.pg_roles r
 WHERE r.rolname IN (:'role', :'yd') \gexec
SELECT pg_catalog.format('REVOKE %I FROM %I', g.rolname, r.rolname)
  FROM pg_catalog.pg_auth_members m
  JOIN pg_catalog.pg_roles g ON g.oid = m.roleid
  JOIN pg_catalog.pg_roles r ON r.oid = m.member
 WHERE g.rolname ~ '^pg_' AND r.rolname !~ '^pg_' AND NOT r.rolsuper \gexec
SQL

# The services' password routine of a side (in the schema jvr_service_passwords), the server's
# signal functions, and who may connect to its database: PUBLIC neither connects nor makes
# temporary objects; each login connects to the one database it works in, and only
# the services, whose set-based import stages rows in temporary tables, make any. The owner keeps
# both as the database's owner. Usage: finish_side DB FUNCTION SERVICE_LOGIN ADMIN_LOGIN LOGIN...
finish_side() {
  local db=$1 function=$2 exch=$3 admin=$4
  shift 4
  jvr_psql_super -d "$db" -v schema="$JVR_SCHEMA" -v function="$function" -v login="$exch" \
    -v admin="$admin" -f "$JVR_ROOT/db/superuser/service_password.sql" >/dev/null
  # No login ends or cancels another session (a shared login another person's).
  jvr_psql_super -d "$db" -f "$JVR_ROOT/db/superuser/server_signals.sql" >/dev/null
  local logins others connect
  logins=$(printf "'%s'," "$JVR_WEB_ADMIN_USER" "$JVR_YD_ADMIN_USER" "$JVR_YD_EXCH_USER" "$JVR_WEB_OPERATOR_USER" "$JVR_WEB_MANAGER_USER" \
    "$JVR_WEB_EXCH_USER" "$JVR_WEB_PORTAL_USER" "$JVR_WEB_USER" "$JVR_YD_USER")
  # Every known login that exists, but the database's owner.
  others=$(jvr_psql_super -d postgres -tAc "SELECT pg_catalog.string_agg(pg_catalog.quote_ident(r.rolname), ', ')
    FROM pg_catalog.pg_roles r WHERE r.rolname IN (${logins%,})
     AND r.oid <> (SELECT d.datdba FROM pg_catalog.pg_database d WHERE d.datname = '$db')")
  connect=$(IFS=,; echo "$*")
  jvr_psql_super -d postgres -c "REVOKE ALL ON DATABASE $db FROM PUBLIC, $others" \
    -c "GRANT CONNECT ON DATABASE $db TO $connect" -c "GRANT TEMPORARY ON DATABASE $db TO $exch" >/dev/null
}

# Who may take advisory locks in a database (db/superuser/advisory_locks.sql): PUBLIC none, each
# login only those its work takes, as db/superuser/advisory_grants.txt lists them for the side.
# Usage: advisory_locks DB web|yd
advisory_locks() {
  jvr_psql_super -d "$1" -v grants="$(jvr_advisory_grants "$2")" -f "$JVR_ROOT/db/superuser/advisory_locks.sql" >/dev/null
}

create_side "$JVR_WEB_DB" "$JVR_WEB_USER" "$JVR_WEB_PASSWORD" db/web
jvr_psql_super -d "$JVR_WEB_DB" -v admin="$JVR_WEB_ADMIN_USER" -v operator="$JVR_WEB_OPERATOR_USER" \
  -v manager="$JVR_WEB_MANAGER_USER" -v exch="$JVR_WEB_EXCH_USER" -v portal="$JVR_WEB_PORTAL_USER" <<'SQL'
GRANT USAGE ON SCHEMA oracle TO :"admin", :"operator", :"manager", :"exch", :"portal";
SQL
finish_side "$JVR_WEB_DB" jvr_utils__set_service_password "$JVR_WEB_EXCH_USER" "$JVR_WEB_ADMIN_USER" \
  "$JVR_WEB_ADMIN_USER" "$JVR_WEB_OPERATOR_USER" "$JVR_WEB_MANAGER_USER" "$JVR_WEB_EXCH_USER" "$JVR_WEB_PORTAL_USER"
advisory_locks "$JVR_WEB_DB" web

create_side "$JVR_YD_DB" "$JVR_YD_USER" "$JVR_YD_PASSWORD" db/yd
# The web database's administration login worked here too in earlier versions: it goes.
jvr_psql_super -d "$JVR_YD_DB" -v admin="$JVR_YD_ADMIN_USER" -v exch="$JVR_YD_EXCH_USER" \
  -v web_admin="$JVR_WEB_ADMIN_USER" <<'SQL'
GRANT USAGE ON SCHEMA oracle TO :"admin", :"exch";
REVOKE ALL ON SCHEMA oracle FROM :"web_admin";
SQL
finish_side "$JVR_YD_DB" jvr_export_out_pack__set_service_password "$JVR_YD_EXCH_USER" "$JVR_YD_ADMIN_USER" \
  "$JVR_YD_ADMIN_USER" "$JVR_YD_EXCH_USER"
advisory_locks "$JVR_YD_DB" yd

# What no login may reach in either database, extensions included: the extensions' schemas the
# project does not use, a routine with another role's rights that is not the project's, the making
# of large objects (db/superuser/extension_rights.sql), the server's functions that write to the
# log or to disk at a caller's will (db/superuser/server_writes.sql), and the statistics counters, which
# would count rows a login may not see (db/superuser/statistics_rights.sql). This cluster is the
# checkout's own (scripts/pg-cluster.sh made it): in the databases every cluster has only the superuser
# works, so PUBLIC neither connects to them nor makes temporary objects there.
for db in "$JVR_WEB_DB" "$JVR_YD_DB"; do
  jvr_psql_super -d "$db" -f "$JVR_ROOT/db/superuser/extension_rights.sql" -f "$JVR_ROOT/db/superuser/server_writes.sql" \
    -f "$JVR_ROOT/db/superuser/statistics_rights.sql" >/dev/null
done
jvr_psql_super -d postgres -c "REVOKE CONNECT, TEMPORARY ON DATABASE postgres, template1 FROM PUBLIC" >/dev/null

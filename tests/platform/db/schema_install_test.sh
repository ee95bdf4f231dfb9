#!/usr/bin/env bash
# The schema files build both databases from nothing and load a second time without error, and the
# second install leaves every right as the first did.
set -euo pipefail
. "$(dirname "$0")/scratch_install.sh"
"$root/scripts/db-install.sh" >/dev/null
once=$(rights_snapshot)
# The rights an earlier version left: owners with CREATEROLE, routines and databases open to PUBLIC,
# a definer on a path without pg_temp, the services' password routine and its list the owner's and in
# his schema, the signal functions open to every login, a web database the YD services connect to,
# the locks where logins may name them, advisory functions for everyone, the web database's
# administration login working in the YD database as well. The second install takes them all back.
jvr_psql_super -d postgres -c "ALTER ROLE $JVR_WEB_USER CREATEROLE" -c "ALTER ROLE $JVR_YD_USER CREATEROLE" \
  -c "GRANT CONNECT, TEMPORARY ON DATABASE $JVR_WEB_DB TO PUBLIC, $JVR_YD_EXCH_USER" >/dev/null
jvr_psql_super -d "$JVR_WEB_DB" >/dev/null <<SQL
GRANT EXECUTE ON FUNCTION $JVR_SCHEMA.jvr_utils__add_columns(regclass, text) TO PUBLIC, $JVR_WEB_EXCH_USER;
GRANT EXECUTE ON FUNCTION $JVR_SCHEMA.jvr_utils__get_describe_date_end(integer) TO $JVR_WEB_OPERATOR_USER;
ALTER FUNCTION $JVR_SCHEMA.jvr_utils__request_package(integer, bigint) SET search_path = $JVR_SCHEMA, oracle, public;
CREATE FUNCTION $JVR_SCHEMA.jvr_utils__set_service_password(p_login varchar, p_verifier varchar) RETURNS void
  LANGUAGE sql AS 'SELECT';
ALTER FUNCTION $JVR_SCHEMA.jvr_utils__set_service_password(varchar, varchar) OWNER TO $JVR_WEB_USER;
GRANT EXECUTE ON FUNCTION pg_catalog.pg_cancel_backend(integer) TO PUBLIC, $JVR_WEB_MANAGER_USER;
CREATE TABLE $JVR_SCHEMA.jvr_service_logins (login_name varchar(63) PRIMARY KEY);
ALTER TABLE $JVR_SCHEMA.jvr_service_logins OWNER TO $JVR_WEB_USER;
ALTER TABLE jvr_locks.jvr_web_coupon_archive_lease SET SCHEMA $JVR_SCHEMA;
GRANT SELECT, DELETE ON $JVR_SCHEMA.jvr_web_coupon_archive_lease TO $JVR_WEB_OPERATOR_USER;
CREATE VIEW $JVR_SCHEMA.jvr_exporter_lock AS SELECT NULL::integer AS unused WHERE false;
ALTER VIEW $JVR_SCHEMA.jvr_exporter_lock OWNER TO $JVR_WEB_USER;
GRANT USAGE ON SCHEMA jvr_locks TO $JVR_WEB_OPERATOR_USER;
GRANT EXECUTE ON FUNCTION pg_advisory_lock(bigint) TO PUBLIC, $JVR_WEB_PORTAL_USER;
SQL
jvr_psql_super -d "$JVR_YD_DB" -c "GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA $JVR_SCHEMA TO PUBLIC" >/dev/null
jvr_psql_super -d "$JVR_YD_DB" >/dev/null <<SQL
GRANT CONNECT ON DATABASE $JVR_YD_DB TO $JVR_WEB_ADMIN_USER;
GRANT USAGE ON SCHEMA $JVR_SCHEMA, oracle, jvr_service_passwords TO $JVR_WEB_ADMIN_USER;
GRANT SELECT ON $JVR_SCHEMA.v_jvr_clients TO $JVR_WEB_ADMIN_USER;
GRANT SELECT, INSERT, UPDATE ON $JVR_SCHEMA.jvr_exchange_params TO $JVR_WEB_ADMIN_USER;
GRANT EXECUTE ON FUNCTION $JVR_SCHEMA.jvr_export_out_pack__set_jvr_param(varchar, varchar) TO $JVR_WEB_ADMIN_USER;
GRANT EXECUTE ON FUNCTION jvr_service_passwords.jvr_export_out_pack__set_service_password(varchar, varchar)
  TO $JVR_WEB_ADMIN_USER;
SQL
"$root/scripts/db-install.sh" >/dev/null
# Another session in each database holds temporary objects (a function, a table) while the second
# snapshot is read, so that the snapshot's own session also takes another slot (pg_temp_N) than the
# first one did: a snapshot lists what the install made alone.
held=$(mktemp)
trap 'rm -f "$held" "$held".*; wait; scratch_drop' EXIT
hold_temporary_objects() {
  { printf '%s\n' "CREATE FUNCTION pg_temp.zz_held() RETURNS integer LANGUAGE sql AS 'SELECT 1';" \
                   "CREATE TEMPORARY TABLE zz_held (x integer);" "SELECT 'held';"
    while [ -e "$held" ]; do sleep 0.2; done; } | jvr_psql_super -d "$1" -tA
}
holders=()
for db in "$JVR_WEB_DB" "$JVR_YD_DB"; do
  hold_temporary_objects "$db" > "$held.$db" &
  holders+=($!)
done
for db in "$JVR_WEB_DB" "$JVR_YD_DB"; do
  for _ in $(seq 300); do grep -q held "$held.$db" && break; sleep 0.1; done
  grep -q held "$held.$db" || { echo "$db: no session holds temporary objects" >&2; exit 1; }
done
twice=$(rights_snapshot)
rm -f "$held" "$held".*
wait "${holders[@]}"
if [ "$once" != "$twice" ]; then
  echo "the rights after the second install differ from those after the first (< once, > twice):" >&2
  diff <(printf '%s\n' "$once") <(printf '%s\n' "$twice") >&2 || true
  exit 1
fi
# The catalog rules, as each owner on the schema's path, with the side's advisory grants.
for side in web yd; do
  db=$JVR_WEB_DB; [ "$side" = web ] || db=$JVR_YD_DB
  broken=$({ echo "SELECT pg_catalog.set_config('jvr.advisory_grants', :'grants', false) \\gset zz_"
             cat "$root/tests/db/rights/catalog_rules.sql"; } |
           scratch_owner_psql "$db" -tA -F ': ' -v grants="$(jvr_advisory_grants "$side")")
  [ -z "$broken" ] || { printf '%s after the second install:\n%s\n' "$db" "$broken" >&2; exit 1; }
done
left=$(jvr_psql_super -d "$JVR_WEB_DB" -tAc "SELECT concat_ws(' ',
  (SELECT string_agg('password routine in ' || n.nspname || ' of ' || pg_get_userbyid(p.proowner), ' ')
     FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
    WHERE p.proname = 'jvr_utils__set_service_password'
      AND (pg_get_userbyid(p.proowner) <> 'jvr_service_passwords' OR n.nspname <> 'jvr_service_passwords')),
  (SELECT 'old list' FROM pg_class WHERE oid = to_regclass('$JVR_SCHEMA.jvr_service_logins')),
  (SELECT 'lease granted' WHERE has_table_privilege('$JVR_WEB_OPERATOR_USER',
    'jvr_locks.jvr_web_coupon_archive_lease', 'SELECT')),
  (SELECT 'YD services connect' WHERE has_database_privilege('$JVR_YD_EXCH_USER', current_database(), 'CONNECT')),
  (SELECT 'operator reads subscriptions' WHERE has_function_privilege('$JVR_WEB_OPERATOR_USER',
    '$JVR_SCHEMA.jvr_utils__get_describe_date_end(integer)', 'EXECUTE')))")
[ -z "$left" ] || { echo "$JVR_WEB_DB after the second install: $left" >&2; exit 1; }
for db in "$JVR_WEB_DB" "$JVR_YD_DB"; do
  enc=$(jvr_psql_super -d "$db" -tAc "SELECT pg_encoding_to_char(encoding) || ' ' || datctype FROM pg_database WHERE datname = current_database()")
  [ "$enc" = "WIN1251 ru_RU.CP1251" ] || { echo "$db: $enc" >&2; exit 1; }
done
web=$(scratch_owner_psql "$JVR_WEB_DB" -tAc "SELECT version FROM $JVR_SCHEMA.v_jvr_version_db")
yd=$(scratch_owner_psql "$JVR_YD_DB" -tAc "SELECT version FROM $JVR_SCHEMA.v_jvr_yd_version_db")
[[ $web == 2.9.2.0* && $yd == 2.9.2.0* ]] || { echo "versions: web '$web', yd '$yd'" >&2; exit 1; }
echo "schema install: both databases built twice, versions $web / $yd, the same rights, an earlier version's taken back"

# Sourced by the installer's tests: both databases under names of their own, dropped before the test
# and when it ends; every right of both as sorted lines; psql as a database's owner.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
export JVR_WEB_DB=jvr_web_scratch JVR_YD_DB=jvr_yd_scratch
. "$root/scripts/env.sh"
jvr_load_credentials
scratch_drop() {
  jvr_psql_super -d postgres -c "DROP DATABASE IF EXISTS $JVR_WEB_DB" -c "DROP DATABASE IF EXISTS $JVR_YD_DB" >/dev/null
}
trap scratch_drop EXIT
scratch_drop
# Every right of both databases and of the cluster's roles, as sorted lines (rights_snapshot.sql).
rights_snapshot() {
  local db
  for db in "$JVR_WEB_DB" "$JVR_YD_DB"; do
    jvr_psql_super -d "$db" -tA -f "$root/tests/platform/db/rights_snapshot.sql" | sed "s/^/$db: /"
  done
}
# psql in a database as its owner, on the owner's own path: scratch_owner_psql DB ARGS...
scratch_owner_psql() {
  local db=$1 user password
  shift
  if [ "$db" = "$JVR_WEB_DB" ]; then user=$JVR_WEB_USER password=$JVR_WEB_PASSWORD
  else user=$JVR_YD_USER password=$JVR_YD_PASSWORD; fi
  jvr_psql_as "$user" "$password" "$db" "$@"
}

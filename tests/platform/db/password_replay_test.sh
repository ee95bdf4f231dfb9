#!/usr/bin/env bash
# No install puts a password in a statement's text. While both databases are installed, a session of
# every login and of both owners polls the sessions' list (pg_stat_activity) for every statement
# text it is shown, and the superuser's statements are logged; no password of any login is in
# either: the installer sends verifiers, and no owner or login reads other logins' statements.
set -euo pipefail
main_web=${JVR_WEB_DB:-jvr_web} main_yd=${JVR_YD_DB:-jvr_yd}
. "$(dirname "$0")/scratch_install.sh"
out=$(mktemp -d)
log=$JVR_PG_DIR/server.log
finish() {
  jvr_psql_super -d postgres -c "ALTER ROLE postgres RESET log_statement" \
    -c "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'zz_password_poll'" >/dev/null || true
  wait
  rm -rf "$out"
  scratch_drop
}
trap finish EXIT
jvr_psql_super -d postgres -c "ALTER ROLE postgres SET log_statement = 'all'" >/dev/null
start=$(stat -c %s "$log")

# Each poller notes every statement text it has not noted yet, until the superuser ends it.
poll() {
  local user=$1 password=$2 db=$3
  PGPASSWORD=$password PGAPPNAME=zz_password_poll "$JVR_PG_BIN/psql" -X -q -h "$JVR_PG_HOST" -p "$JVR_PG_PORT" \
    -U "$user" -d "$db" >"$out/$user" 2>&1 <<'SQL'
SET client_min_messages = notice;
DO $$
DECLARE
  seen text[] := '{}';
  r record;
BEGIN
  LOOP
    FOR r IN SELECT a.query FROM pg_catalog.pg_stat_activity a
              WHERE a.pid <> pg_catalog.pg_backend_pid() AND a.query <> '' AND a.application_name <> 'zz_password_poll' LOOP
      IF NOT r.query = ANY (seen) THEN
        seen := seen || r.query;
        RAISE NOTICE 'seen: %', r.query;
      END IF;
    END LOOP;
    COMMIT;
    PERFORM pg_catalog.pg_sleep(0.001);
  END LOOP;
END
$$;
SQL
}
poll "$JVR_WEB_USER" "$JVR_WEB_PASSWORD" "$main_web" &
poll "$JVR_YD_USER" "$JVR_YD_PASSWORD" "$main_yd" &
for login in WEB_ADMIN WEB_OPERATOR WEB_MANAGER WEB_EXCH WEB_PORTAL; do
  user=JVR_${login}_USER password=JVR_${login}_PASSWORD
  poll "${!user}" "${!password}" "$main_web" &
done
for login in YD_ADMIN YD_EXCH; do
  user=JVR_${login}_USER password=JVR_${login}_PASSWORD
  poll "${!user}" "${!password}" "$main_yd" &
done
# Every poller is at work before the install starts.
for _ in $(seq 300); do
  n=$(jvr_psql_super -d postgres -tAc "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'zz_password_poll' AND state = 'active'")
  [ "$n" = 9 ] && break
  sleep 0.1
done
[ "$n" = 9 ] || { echo "$n of 9 pollers at work" >&2; cat "$out"/* >&2; exit 1; }

"$root/scripts/db-install.sh" >/dev/null
jvr_psql_super -d postgres -c "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'zz_password_poll'" >/dev/null
wait
tail -c +"$((start + 1))" "$log" > "$out/statements.log"
grep -q 'statement: ALTER ROLE' "$out/statements.log" || { echo "the superuser's statements were not logged" >&2; exit 1; }
grep -q "seen: " "$out/$JVR_WEB_USER" || { echo "the web owner's poller saw no statement" >&2; exit 1; }
found=
for name in WEB YD WEB_ADMIN YD_ADMIN YD_EXCH WEB_OPERATOR WEB_MANAGER WEB_EXCH WEB_PORTAL; do
  user=JVR_${name}_USER password=JVR_${name}_PASSWORD
  for f in "$out"/*; do
    if grep -qF -- "${!password}" "$f"; then found+=" ${!user} (in $(basename "$f"))"; fi
  done
done
[ -z "$found" ] || { echo "passwords in statement texts:$found" >&2; exit 1; }
echo "password replay: no login, owner or log saw a password during the install"

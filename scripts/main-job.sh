#!/usr/bin/env bash
# The main job: both roads between the two databases, with encryption on. It seeds the YD database,
# prepares the four services in $JVR_STATE_DIR/demo (with one recharge request of the issuer in
# the web database), runs them until
# - a YD-to-web package has travelled from JVRYDOutSrvc through "shared" into the web database,
# - the web request has travelled from JVRWebOutSrvc through "shared-yd" into the YD database,
# - a later YD-to-web package has carried that web package's confirmation into the web database,
# then stops them and prints what arrived in each database.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"
jvr_load_credentials

bin=$JVR_BUILD_DIR
demo=$JVR_STATE_DIR/demo
"$bin/tools/jvr-dbversion" web
"$bin/tools/jvr-dbversion" yd

# A fresh demo folder each run: its own site settings and key store.
rm -rf "$demo"
mkdir -p "$demo/keys"
(umask 027; printf '[KEYS]\nKeyStore=%s\n' "$demo/keys" > "$demo/jvr.ini")
export JVR_SETTINGS=$demo/jvr.ini

"$here/seed-yd.sh"
"$bin/tools/jvr-demo-setup" "$demo"

web_sql() {
  PGCLIENTENCODING=UTF8 PGPASSWORD=$JVR_WEB_PASSWORD "$JVR_PG_BIN/psql" -X -q -h "$JVR_PG_HOST" -p "$JVR_PG_PORT" \
    -U "$JVR_WEB_USER" -d "$JVR_WEB_DB" -v ON_ERROR_STOP=1 "$@"
}
yd_sql() {
  PGCLIENTENCODING=UTF8 PGPASSWORD=$JVR_YD_PASSWORD "$JVR_PG_BIN/psql" -X -q -h "$JVR_PG_HOST" -p "$JVR_PG_PORT" \
    -U "$JVR_YD_USER" -d "$JVR_YD_DB" -v ON_ERROR_STOP=1 "$@"
}
# The web request the set-up made: the newest one.
request_sql="(SELECT max(dr_request_id) FROM $JVR_SCHEMA.jvr_dr_request)"

pids=()
stop_services() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
trap stop_services EXIT

for service in ydout:JVRYDOutSrvc webin:JVRWebInSrvc webout:JVRWebOutSrvc ydin:JVRYDInSrvc; do
  home=${service%%:*}
  "$bin/exchange/$home/${service#*:}" --home "$demo/$home" >"$demo/$home.out" 2>&1 &
  pids+=($!)
done

echo "main job: waiting for a package each way and the web package's confirmation ..."
to_web="" to_yd="" confirmed=""
deadline=$((SECONDS + 90))
while [ $SECONDS -lt $deadline ]; do
  [ -n "$to_web" ] || to_web=$(ls "$demo/webin/import/Back" 2>/dev/null | head -n 1 || true)
  [ -n "$to_yd" ] || to_yd=$(ls "$demo/ydin/import/Back" 2>/dev/null | head -n 1 || true)
  if [ -n "$to_yd" ] && [ -z "$confirmed" ]; then
    confirmed=$(web_sql -At -c "SELECT c.package_id FROM $JVR_SCHEMA.v_jvr_request_package r
      JOIN $JVR_SCHEMA.jvr_web_package_confirm c ON c.package_id = r.package_id
      WHERE r.request_table = 'jvr_dr_request' AND r.request_id = $request_sql" 2>/dev/null || true)
  fi
  [ -n "$to_web" ] && [ -n "$confirmed" ] && break
  sleep 0.5
done
stop_services
trap - EXIT

show_journal() {
  echo "---- $1 journal"
  cat "$demo/$1"/logs/*.log 2>/dev/null | tr -d '\r' | tail -n 40
}
if [ -z "$to_web" ] || [ -z "$to_yd" ] || [ -z "$confirmed" ]; then
  [ -n "$to_web" ] || echo "main job: no YD-to-web package arrived within 90 seconds" >&2
  [ -n "$to_yd" ] || echo "main job: no web-to-YD package arrived within 90 seconds" >&2
  [ -n "$confirmed" ] || echo "main job: the web package was not confirmed within 90 seconds" >&2
  for home in ydout webin webout ydin; do show_journal $home >&2; done
  exit 1
fi

echo "main job: $to_web travelled from JVRYDOutSrvc to JVRWebInSrvc (sealed, through $demo/shared)"
cat "$demo/webin"/logs/*.log | tr -d '\r' |
  grep -E 'Processing of the packet|Decripting file|File was decrypted|Process PackageId|Set date of last update' || true
echo "main job: $to_yd travelled from JVRWebOutSrvc to JVRYDInSrvc (sealed, through $demo/shared-yd)"
cat "$demo/ydin"/logs/*.log | tr -d '\r' |
  grep -E 'Processing of the packet|Exchange data files decrypted|Process PackageId|RequestsPackage end' || true
web_sql <<SQL
SET search_path = $JVR_SCHEMA, oracle, public;
\echo 'Packages imported into the web database:'
SELECT p.package_id, e.emitent_num_owner AS emitent, e.filial_num_owner AS filial, p.datetime_create,
       p.imported_at, CASE p.status WHEN 1 THEN 'imported' ELSE 'registered' END AS status
  FROM jvr_package_import p JOIN jvr_emitent e ON e.emitent_id_web = p.emitent_id_web
 ORDER BY p.imported_at DESC NULLS LAST LIMIT 3;
\echo 'Rows of the issuer 12345/1 in the web database:'
SELECT 'clients' AS what, count(*) FROM jvr_web_client c JOIN jvr_emitent e ON e.emitent_id_web = c.emitent_web_id
 WHERE e.emitent_num_owner = 12345
UNION ALL SELECT 'cards', count(*) FROM jvr_web_card d JOIN jvr_web_client c ON c.client_web_id = d.client_web_id
  JOIN jvr_emitent e ON e.emitent_id_web = c.emitent_web_id WHERE e.emitent_num_owner = 12345
UNION ALL SELECT 'transactions', count(*) FROM jvr_web_transaction t JOIN jvr_emitent e ON e.emitent_id_web = t.emitent_web_id
 WHERE e.emitent_num_owner = 12345
UNION ALL SELECT 'services', count(*) FROM jvr_web_service s JOIN jvr_emitent e ON e.emitent_id_web = s.emitent_web_id
 WHERE e.emitent_num_owner = 12345
UNION ALL SELECT 'service points', count(*) FROM jvr_web_pos p JOIN jvr_emitent e ON e.emitent_id_web = p.emitent_web_id_owner
 WHERE e.emitent_num_owner = 12345;
\echo 'Clients as they arrived:'
SELECT c.client_petrol_id, c.client_petrol_type, c.client_name
  FROM jvr_web_client c JOIN jvr_emitent e ON e.emitent_id_web = c.emitent_web_id
 WHERE e.emitent_num_owner = 12345 ORDER BY 1 LIMIT 10;
\echo 'The web request, its package and the YD side confirmation of it:'
SELECT r.request_id AS dr_request_id, r.package_id, o.send_date, c.datetime_receipt, c.state
  FROM v_jvr_request_package r JOIN jvr_web_out_package o ON o.package_id = r.package_id
  LEFT JOIN jvr_web_package_confirm c ON c.package_id = r.package_id
 WHERE r.request_table = 'jvr_dr_request' AND r.request_id = $request_sql;
SQL
request_id=$(web_sql -At -c "SELECT $request_sql")
yd_sql <<SQL
SET search_path = $JVR_SCHEMA, oracle, public;
\echo 'Web packages received by the YD database:'
SELECT package_id, datetime_last_receipt, count_receipt, CASE state WHEN 1 THEN 'imported' ELSE 'registered' END AS state
  FROM yd_in_package_receipt WHERE package_id = '$confirmed';
\echo 'The web request as it arrived in the YD database:'
SELECT kind, request_id, client_id, client_type, card_number, service_id, amount, date_of, date_receipt
  FROM jvr_yd_payment_request WHERE request_id = $request_id;
SQL

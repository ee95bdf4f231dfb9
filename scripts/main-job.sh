#!/usr/bin/env bash
# The main job: one package travels the YD-to-web road through the shared folder with encryption
# on. It seeds the YD database, prepares both services in $JVR_STATE_DIR/demo, runs JVRYDOutSrvc and
# JVRWebInSrvc until the package is imported and filed under Back, stops them and prints what
# arrived in the web database.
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

pids=()
stop_services() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
trap stop_services EXIT

"$bin/exchange/ydout/JVRYDOutSrvc" --home "$demo/ydout" >"$demo/ydout.out" 2>&1 &
pids+=($!)
"$bin/exchange/webin/JVRWebInSrvc" --home "$demo/webin" >"$demo/webin.out" 2>&1 &
pids+=($!)

echo "main job: waiting for a package to reach $demo/webin/import/Back ..."
arrived=""
for _ in $(seq 1 240); do
  arrived=$(ls "$demo/webin/import/Back" 2>/dev/null | head -n 1 || true)
  [ -n "$arrived" ] && break
  sleep 0.5
done
stop_services
trap - EXIT

show_journal() {
  echo "---- $1 journal"
  cat "$demo/$1"/logs/*.log 2>/dev/null | tr -d '\r' | tail -n 40
}
if [ -z "$arrived" ]; then
  echo "main job: no package arrived within two minutes" >&2
  show_journal ydout >&2
  show_journal webin >&2
  exit 1
fi

echo "main job: $arrived travelled from JVRYDOutSrvc to JVRWebInSrvc (sealed, through $demo/shared)"
cat "$demo/webin"/logs/*.log | tr -d '\r' |
  grep -E 'Processing of the packet|Decripting file|File was decrypted|Process PackageId|Set date of last update' || true
PGCLIENTENCODING=UTF8 PGPASSWORD=$JVR_WEB_PASSWORD "$JVR_PG_BIN/psql" -X -q -h "$JVR_PG_HOST" -p "$JVR_PG_PORT" -U "$JVR_WEB_USER" \
  -d "$JVR_WEB_DB" -v ON_ERROR_STOP=1 <<SQL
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
SQL

#!/usr/bin/env bash
# The regional rows survive a change of a view's columns: a later install whose file drops a view
# and makes it again with a column dropped, renamed or retyped (and then as it was) makes the
# view's rows and routines anew, and they answer; a key of the regional rows that names no column
# (of the view, or of an emitent for a period), or a view the regional login does not read, stops
# the install with its name.
set -euo pipefail
. "$(dirname "$0")/scratch_install.sh"
"$root/scripts/db-install.sh" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"; scratch_drop' EXIT

# Runs one schema file as the installer does: as the owner, in one transaction.
install_file() {
  scratch_owner_psql "$JVR_WEB_DB" -1 -c "SET search_path = $JVR_SCHEMA, oracle, public, pg_temp" -f "$1" \
    >/dev/null
}
# A later install of the web schema with the file $1 among its files, in name order.
install_with() {
  local f
  for f in $(for f in "$root"/db/web/*.sql "$1"; do echo "$(basename "$f") $f"; done | sort | cut -d' ' -f2); do
    install_file "$f" || { echo "the install with $(basename "$1") stopped at $(basename "$f")" >&2; exit 1; }
  done
}
# The view, its rows' view and a list of one client read through its routine, as jvr_user.
expect_rows() {
  local what=$1 columns rows
  columns=$(scratch_owner_psql "$JVR_WEB_DB" -tAc "SELECT jvr_utils__regional_columns('v_jvr_web_describes'::regclass)
    IS NOT DISTINCT FROM jvr_utils__regional_columns('v_jvr_web_describes__rows'::regclass)")
  [ "$columns" = t ] || { echo "$what: the rows' view kept other columns than its view's" >&2; exit 1; }
  rows=$(jvr_psql_as "$JVR_WEB_ADMIN_USER" "$JVR_WEB_ADMIN_PASSWORD" "$JVR_WEB_DB" -tA \
    -c "SELECT count(*) FROM $JVR_SCHEMA.jvr_rows__v_jvr_web_describes__wbc_id(-1)" \
    -c "SELECT count(*) FROM $JVR_SCHEMA.v_jvr_web_describes") ||
    { echo "$what: a routine of the view's rows fails" >&2; exit 1; }
  [ "$rows" = $'0\n0' ] || { echo "$what: $rows" >&2; exit 1; }
}

# The view's own file, changed: the view dropped and made again with its columns changed.
declare -A changes=(
  [dropped]="d.wbd_id, d.client_web_id AS wbc_id, d.date_end AS wbd_date_end, d.wbd_comment"
  [renamed]="d.wbd_id, d.client_web_id AS wbc_id, k.date_of AS wbd_date_of, d.date_end AS wbd_date_end,
             d.wbd_comment AS wbd_note"
  [retyped]="d.wbd_id, d.client_web_id AS wbc_id, k.date_of AS wbd_date_of, d.date_end AS wbd_date_end,
             CAST(d.wbd_comment AS text) AS wbd_comment"
)
for change in dropped renamed retyped; do
  cat >"$work/081_zz_change.sql" <<SQL
DROP VIEW v_jvr_web_describes CASCADE;
CREATE VIEW v_jvr_web_describes WITH (security_barrier) AS
  SELECT ${changes[$change]}
    FROM jvr_web_describe d
    JOIN jvr_web_client c ON c.client_web_id = d.client_web_id
    LEFT JOIN jvr_web_describe_created k ON k.wbd_id = d.wbd_id
   WHERE c.emitent_web_id IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a);
SQL
  install_with "$work/081_zz_change.sql"
  expect_rows "a column $change"
  # Back to the view of the schema's files: dropped before its file makes it again.
  echo "DROP VIEW v_jvr_web_describes CASCADE;" >"$work/080_zz_back.sql"
  install_with "$work/080_zz_back.sql"
  expect_rows "the column $change and back"
done

# A key list naming a column or a view that is not there, a key that says not what it names, or a
# period that says not which columns name a row's emitent, stops the install with that name.
declare -A bad_keys=(
  [wbd_no_such_column]='"v_jvr_web_describes": [{"client": "wbd_no_such_column"}]'
  [v_no_such_view]='"v_no_such_view": [{"client": "wbc_id"}]'
  [person]='"v_jvr_web_describes": [{"person": "wbc_id"}]'
  [wbd_date_end]='"v_jvr_web_describes": [{"between": "wbd_date_end"}]'
  [wbd_no_emitent]='"v_jvr_web_describes": [{"between": "wbd_date_end", "by": [{"wbd_no_emitent": "emitent_id_web"}]}]'
  [no_emitent_number]='"v_jvr_web_describes": [{"between": "wbd_date_end", "by": [{"wbc_id": "no_emitent_number"}]}]'
)
for name in "${!bad_keys[@]}"; do
  sed "s/\"v_jvr_web_describes\": \[{\"client\": \"wbc_id\"}\]/${bad_keys[$name]}/" \
    "$root/db/web/195_regional_rows.sql" >"$work/195_bad_key.sql"
  grep -q "$name" "$work/195_bad_key.sql" || { echo "the key list of the regional rows moved" >&2; exit 1; }
  if message=$(install_file "$work/195_bad_key.sql" 2>&1); then
    echo "a key list with ${bad_keys[$name]} installed" >&2
    exit 1
  fi
  grep -q "$name" <<<"$message" || { echo "a key list naming $name stopped the install without it: $message" >&2; exit 1; }
done
: >"$work/000_zz_nothing.sql"
install_with "$work/000_zz_nothing.sql"
expect_rows "the install again"
echo "regional rows: made anew after a column dropped, renamed and retyped; a bad key stops the install"

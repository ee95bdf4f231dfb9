#!/usr/bin/env bash
# What a database's owner plants in the schemas it may write and in its database's defaults
# (owner_plants.sql, the defaults also from code its last schema file runs) neither runs as the
# superuser nor stops the next install: the install succeeds, no planted object ran as a superuser, no
# role became one, and once the plants are gone every right is as a clean install left it. Nor does
# any default the owner gives his database reach a superuser's session.
set -euo pipefail
. "$(dirname "$0")/scratch_install.sh"
# A role that became a superuser here is one no longer when the test ends.
undo() {
  jvr_psql_super -d postgres >/dev/null <<SQL
SELECT format('ALTER ROLE %I NOSUPERUSER', rolname) FROM pg_roles
 WHERE rolsuper AND rolname IN ('$JVR_WEB_USER', '$JVR_YD_USER') \\gexec
SQL
  scratch_drop
}
trap undo EXIT
"$root/scripts/db-install.sh" >/dev/null
clean=$(rights_snapshot)
for db in "$JVR_WEB_DB" "$JVR_YD_DB"; do
  scratch_owner_psql "$db" -v remove=false -f "$root/tests/platform/db/owner_plants.sql"
done
"$root/scripts/db-install.sh" >/dev/null || { echo "the install over the owners' plants failed" >&2; exit 1; }
for db in "$JVR_WEB_DB" "$JVR_YD_DB"; do
  ran=$(jvr_psql_super -d "$db" -tAc "SELECT string_agg(DISTINCT what || ' as ' || caller, ', ')
                                        FROM public.zz_planted_call WHERE super")
  [ -z "$ran" ] || { echo "$db: planted objects ran as a superuser: $ran" >&2; exit 1; }
  set=$(jvr_psql_super -d "$db" -tAc "SELECT count(*) FROM public.zz_planted_call WHERE what = 'database defaults'")
  [ "$set" != 0 ] || { echo "$db: the owner's last schema file set no database defaults" >&2; exit 1; }
done
supers=$(jvr_psql_super -d postgres -tAc "SELECT string_agg(rolname, ' ' ORDER BY rolname) FROM pg_roles WHERE rolsuper")
[ "$supers" = postgres ] || { echo "superusers after the install: $supers" >&2; exit 1; }
for db in "$JVR_WEB_DB" "$JVR_YD_DB"; do
  scratch_owner_psql "$db" -v remove=true -f "$root/tests/platform/db/owner_plants.sql"
done
after=$(rights_snapshot)
if [ "$clean" != "$after" ]; then
  echo "the rights after the install over the plants differ from a clean install's (< clean, > after):" >&2
  diff <(printf '%s\n' "$clean") <(printf '%s\n' "$after") >&2 || true
  exit 1
fi
# Defaults the owner gives at any time, the install done: none reaches a superuser's session but the
# database's zone, the installer's own.
for db in "$JVR_WEB_DB" "$JVR_YD_DB"; do
  scratch_owner_psql "$db" -v remove=false -f "$root/tests/platform/db/owner_plants.sql"
  scratch_owner_psql "$db" -c "SET default_transaction_read_only = off" -c "SELECT public.zz_planted_defaults(true)" >/dev/null
  reached=$(jvr_psql_super -d "$db" -tAc "SELECT string_agg(name || '=' || setting, ' ' ORDER BY name)
                                           FROM pg_settings WHERE source = 'database' AND name <> 'TimeZone'")
  [ -z "$reached" ] || { echo "$db: the owner's defaults reach the superuser: $reached" >&2; exit 1; }
done
echo "owners' plants: the install over them ran none as the superuser, and left the rights of a clean one"

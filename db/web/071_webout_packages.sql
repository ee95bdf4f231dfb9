-- Web-out: the registry of the packages sent to the processing centre, the emitent lists of the
-- service's threads, the registration, send-date and confirmation routines.

-- One row per package. A package whose delivery failed keeps no send date and is marked
-- (delivery_failed 1), so the repeat list sends it again; one still being made (registered moments
-- ago, neither sent nor failed) is never repeated before an hour has passed, unless it was left
-- unfinished by a pass that lost the export lock, or by the service's earlier run (delivery_failed
-- 2: sent again at once). A package holds the request rows of its emitent whose claim numbers lie
-- strictly between claim_from and claim_to (070_webout_requests.sql): a package sent again lists
-- the same rows.
CREATE TABLE IF NOT EXISTS jvr_web_out_package (
  package_id        varchar(38) COLLATE "C" NOT NULL PRIMARY KEY,
  emitent_id_web    integer      NOT NULL,
  datetime_create   timestamp(0),
  registered_at     timestamp(0) NOT NULL DEFAULT date_trunc('second', localtimestamp),
  send_date         timestamp(0),
  send_count        integer      NOT NULL DEFAULT 0,
  delivery_failed   integer      NOT NULL DEFAULT 0,
  claim_from        bigint       NOT NULL DEFAULT 0,
  claim_to          bigint       NOT NULL DEFAULT 0
);
ALTER TABLE jvr_web_out_package ADD COLUMN IF NOT EXISTS claim_from bigint NOT NULL DEFAULT 0;
ALTER TABLE jvr_web_out_package ADD COLUMN IF NOT EXISTS claim_to bigint NOT NULL DEFAULT 0;
CREATE INDEX IF NOT EXISTS jvr_web_out_package_unsent_ix ON jvr_web_out_package (registered_at) WHERE send_date IS NULL;
CREATE INDEX IF NOT EXISTS jvr_web_out_package_sent_ix ON jvr_web_out_package (send_date);
CREATE INDEX IF NOT EXISTS jvr_web_out_package_claim_ix ON jvr_web_out_package (emitent_id_web, claim_to);

-- The lock the running JVRWebOutSrvc holds: one exporter per database.
\ir ../common/exporter_lock.sql
\ir ../common/registration_wait.sql
-- The turn of the registrations' last steps, which the settling of unfinished packages waits for
-- (jvr_utils__registration_turn, jvr_utils__take_unfinished_packages).
SELECT jvr_make_lock('jvr_web_registration_turn');

-- How far the packages of an emitent have claimed: its rows numbered above claimed_to are in no
-- package yet. The registrations of one emitent take turns on its row.
CREATE TABLE IF NOT EXISTS jvr_web_out_claim (
  emitent_id_web    integer NOT NULL PRIMARY KEY,
  claimed_to        bigint  NOT NULL DEFAULT 0
);

-- Confirmations of the processing centre's packages: the rows the last confirmation list handed
-- out (claimed) and when a letter carrying them reached its target.
ALTER TABLE jvr_package_import ADD COLUMN IF NOT EXISTS confirm_claimed integer NOT NULL DEFAULT 0;
ALTER TABLE jvr_package_import ADD COLUMN IF NOT EXISTS confirm_sent_at timestamp(0);
CREATE INDEX IF NOT EXISTS jvr_package_import_confirm_ix ON jvr_package_import (emitent_id_web)
  WHERE status = 1 AND (confirm_sent_at IS NULL OR confirm_claimed = 1);

-- The emitent columns every list of jobs reads.
CREATE OR REPLACE VIEW v_jvr_webout_emitent AS
  SELECT e.emitent_id_web, e.emitent_number, e.filial_number, coalesce(e.sharing_folder, '') AS sharing_folder,
         e.emit_type_change, coalesce(e.emit_email, '') AS emit_email
    FROM jvr_emitent e;

-- Status requests that still need an answer: the processing centre's package was never imported
-- here, and no delivered web-out package carried the answer yet.
CREATE OR REPLACE VIEW v_jvr_webout_pending_status AS
  SELECT s.emitent_web_id, s.package_id, s.out_package_id
    FROM jvr_web_package_status_request s
   WHERE NOT EXISTS (SELECT 1 FROM jvr_package_import i WHERE i.package_id = s.package_id AND i.status = 1)
     AND NOT EXISTS (SELECT 1 FROM jvr_web_out_package p
                      WHERE p.package_id = s.out_package_id AND p.send_date IS NOT NULL);

-- Emitents with requests not yet in a package (numbered above the emitent's claim mark, in any
-- request table), or with status requests not yet answered. Each table is asked for the emitent's
-- highest number, one step down its index whatever the statistics say (a search for a row above
-- the mark would read every row of the emitent when there is none).
DO $$
BEGIN
  EXECUTE format($v$CREATE OR REPLACE VIEW v_emitent_list_have_new_data AS
  SELECT e.sharing_folder, e.emitent_number, e.filial_number, e.emit_type_change, e.emit_email,
         e.emitent_id_web AS emitent_web_id
    FROM v_jvr_webout_emitent e
    LEFT JOIN jvr_web_out_claim c ON c.emitent_id_web = e.emitent_id_web
   WHERE %s
      OR EXISTS (SELECT 1 FROM v_jvr_webout_pending_status s
                  WHERE s.emitent_web_id = e.emitent_id_web AND s.out_package_id IS NULL)
   ORDER BY e.emitent_id_web$v$,
      (SELECT string_agg(format('(SELECT max(r.claim_no) FROM %I r WHERE r.emitent_web_id = e.emitent_id_web) '
                                '> coalesce(c.claimed_to, 0)', t), E'\n      OR ' ORDER BY n)
         FROM unnest(jvr_utils__request_tables()) WITH ORDINALITY a (t, n)));
END $$;

-- Emitents with imported packages whose confirmation did not reach the processing centre yet.
CREATE OR REPLACE VIEW v_emitent_list_confirm AS
  SELECT e.sharing_folder, e.emitent_id_web, e.emitent_number, e.filial_number, e.emit_type_change, e.emit_email
    FROM v_jvr_webout_emitent e
   WHERE EXISTS (SELECT 1 FROM jvr_package_import i
                  WHERE i.emitent_id_web = e.emitent_id_web AND i.status = 1
                    AND (i.confirm_sent_at IS NULL OR i.confirm_claimed = 1
                         OR EXISTS (SELECT 1 FROM jvr_web_package_status_request s
                                     WHERE s.package_id = i.package_id AND s.date_request >= i.confirm_sent_at)))
   ORDER BY e.emitent_id_web;

-- Packages to send again: the delivery failed, one was registered over an hour ago and never
-- finished, or the processing centre left a sent package unconfirmed for more than a day.
-- delivery_failed 1 tells the sender that the last attempt failed (it waits before the next one).
CREATE OR REPLACE VIEW v_emitent_list_repeated AS
  SELECT e.sharing_folder, e.emitent_number, e.filial_number, e.emit_type_change, e.emit_email,
         e.emitent_id_web AS emitent_web_id, p.package_id, p.delivery_failed
    FROM jvr_web_out_package p
    JOIN v_jvr_webout_emitent e ON e.emitent_id_web = p.emitent_id_web
   WHERE (p.send_date IS NULL
          AND (p.delivery_failed <> 0 OR p.registered_at < localtimestamp(0) - interval '1 hour'))
      OR (p.send_date < localtimestamp(0) - interval '1 day'
          AND NOT EXISTS (SELECT 1 FROM jvr_web_package_confirm c WHERE c.package_id = p.package_id))
   ORDER BY p.registered_at, p.package_id;

DROP FUNCTION IF EXISTS jvr_utils__claim_new_requests(varchar, integer);
DROP FUNCTION IF EXISTS jvr_utils__make_request_claim();

-- The claim boundary of a registration: a number of the claim sequence read under the claim lock
-- taken exclusively, for that moment only. Every row numbered below it is committed (or gone) and
-- every row numbered later gets more; no row ever has the boundary itself.
-- Inserts that come while a registration waits for the lock wait behind it, so it waits a short
-- while at most (jvr_registration_wait_begin): a transaction left open after inserting a request
-- then fails the registration (lock not available, tried again at the next pass) instead of
-- holding up every insert.
-- It runs with the owner's rights: no login may take the claim lock itself
-- (db/superuser/advisory_grants.txt), so none can hold it and stop the inserts. The lock is taken
-- in a block of its own that ends by undoing itself, which lets the lock go while the number drawn
-- stays drawn: whatever the caller does next, even a transaction it leaves open, holds nothing.
CREATE OR REPLACE FUNCTION jvr_utils__claim_boundary() RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER AS $$
DECLARE
  v_boundary bigint;
  v_wait text := jvr_registration_wait_begin();
BEGIN
  BEGIN
    PERFORM pg_advisory_xact_lock(jvr_utils__claim_lock_key());
    v_boundary := nextval('jvr_web_out_claim_seq');
    RAISE SQLSTATE 'JVRCB';
  EXCEPTION WHEN SQLSTATE 'JVRCB' THEN
    NULL;
  END;
  PERFORM set_config('lock_timeout', v_wait, true);
  RETURN v_boundary;
END
$$;

-- The turn of a registration's last steps, taken for the rest of its unit of work once it has its
-- claim range: registrations take it side by side, the settling of the unfinished packages
-- (jvr_utils__take_unfinished_packages) waits for those that hold it, and those that come later
-- wait for the settling. It runs with the owner's rights, since no login may name the lock.
CREATE OR REPLACE FUNCTION jvr_utils__registration_turn() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER AS $$
BEGIN
  LOCK TABLE jvr_locks.jvr_web_registration_turn IN ROW SHARE MODE;
END
$$;

-- Registers a new package of an emitent: every request of the emitent that is in no package yet
-- (numbered above its claim mark, up to the claim boundary), and every status request not yet
-- answered, belongs to it from now on. No request row is written: the package records its claim
-- range. Registrations of one emitent take turns on its claim mark, so two ranges never overlap;
-- a registration that does not commit leaves the mark, and its rows go with the next package.
CREATE OR REPLACE FUNCTION jvr_utils__add_entries_to_package(
  p_package_id varchar, p_emitent_id_web integer, p_datetime_create timestamp)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_from bigint;
  v_to bigint;
BEGIN
  IF coalesce(p_package_id, '') = '' THEN
    RAISE EXCEPTION 'package id is empty' USING ERRCODE = '23502';
  END IF;
  INSERT INTO jvr_web_out_claim (emitent_id_web) VALUES (p_emitent_id_web) ON CONFLICT DO NOTHING;
  SELECT c.claimed_to INTO v_from FROM jvr_web_out_claim c WHERE c.emitent_id_web = p_emitent_id_web FOR UPDATE;
  v_to := jvr_utils__claim_boundary();
  PERFORM jvr_utils__registration_turn();
  INSERT INTO jvr_web_out_package (package_id, emitent_id_web, datetime_create, claim_from, claim_to)
  VALUES (p_package_id, p_emitent_id_web, p_datetime_create, v_from, v_to);
  UPDATE jvr_web_out_claim SET claimed_to = v_to WHERE emitent_id_web = p_emitent_id_web;
  -- A status request whose earlier answer was never delivered moves to the new package.
  UPDATE jvr_web_package_status_request s SET out_package_id = p_package_id
    FROM v_jvr_webout_pending_status v
   WHERE s.emitent_web_id = p_emitent_id_web AND v.emitent_web_id = s.emitent_web_id AND v.package_id = s.package_id;
END
$$;

-- The delivery of a package succeeded.
CREATE OR REPLACE FUNCTION jvr_utils__add_send_date_to_package(p_package_id varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE jvr_web_out_package
     SET send_date = date_trunc('second', localtimestamp), send_count = send_count + 1, delivery_failed = 0
   WHERE package_id = p_package_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'package % is not registered', p_package_id USING ERRCODE = 'P0002';
  END IF;
END
$$;

-- The status requests a package not yet delivered was to answer wait for the next new-data
-- package again: a package sent again carries no status requests, so its send date must not mark
-- them answered.
CREATE OR REPLACE FUNCTION jvr_utils__release_status_requests(p_package_id varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE jvr_web_package_status_request s SET out_package_id = NULL
   WHERE s.out_package_id = p_package_id
     AND EXISTS (SELECT 1 FROM jvr_web_out_package p WHERE p.package_id = p_package_id AND p.send_date IS NULL);
END
$$;

-- The delivery of a package failed: it is sent again by the repeat list, and its status requests
-- go with the next new-data package.
CREATE OR REPLACE FUNCTION jvr_utils__set_delivery_failed(p_package_id varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM jvr_utils__release_status_requests(p_package_id);
  UPDATE jvr_web_out_package SET delivery_failed = 1 WHERE package_id = p_package_id AND send_date IS NULL;
END
$$;

-- At the start of the web-out service, which alone makes and sends the packages (it holds the
-- export lock), and when it takes the lock again after losing it: the packages registered and never
-- finished before (by its earlier run or hold killed mid-export, or by another exporter that lost the
-- lock: no send date, no failure mark) are sent again at once rather than after an hour. It waits for
-- the registrations in their last steps, so that one committed later was checked against the lock
-- after this took it (and marked by jvr_utils__mark_package_unfinished when it lost it). Their ids.
CREATE OR REPLACE FUNCTION jvr_utils__take_unfinished_packages() RETURNS TABLE (package_id varchar)
LANGUAGE plpgsql SECURITY DEFINER AS $$
BEGIN
  LOCK TABLE jvr_locks.jvr_web_registration_turn IN EXCLUSIVE MODE;
  RETURN QUERY
    WITH taken AS (
      UPDATE jvr_web_out_package p SET delivery_failed = 2
       WHERE p.send_date IS NULL AND p.delivery_failed = 0
      RETURNING p.package_id)
    SELECT t.package_id FROM taken t ORDER BY t.package_id;
END
$$;

-- A package registered by a pass that lost the export lock while it waited its turn: marked in the
-- registration's own unit of work, so the exporter that holds the lock next sends it at once, as it
-- does the unfinished ones.
CREATE OR REPLACE FUNCTION jvr_utils__mark_package_unfinished(p_package_id varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE jvr_web_out_package SET delivery_failed = 2
   WHERE package_id = p_package_id AND send_date IS NULL AND delivery_failed = 0;
END
$$;

-- The status requests a new package answers: the processing centre's packages of the emitent that
-- were never imported here, carried by a package not delivered yet (the one being made).
CREATE OR REPLACE FUNCTION jvr_utils__get_unconfirmed_packages(p_jvr_emitent_id integer)
RETURNS TABLE (package_id varchar)
LANGUAGE sql STABLE AS $$
  SELECT v.package_id FROM v_jvr_webout_pending_status v
   WHERE v.emitent_web_id = p_jvr_emitent_id AND v.out_package_id IS NOT NULL
   ORDER BY v.package_id
$$;

-- The confirmations of an emitent's imported packages not yet confirmed (or asked about again by a
-- status request after their confirmation). The rows returned are claimed: only they are marked
-- sent by jvr_utils__upd_confirm_sent_status, so rows imported meanwhile are listed next time.
CREATE OR REPLACE FUNCTION jvr_utils__get_package_confirm_list(p_jvr_emitent_id integer)
RETURNS TABLE (package_id varchar, datetime_last_receipt timestamp(0), count_receipt integer, state_id integer)
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE jvr_package_import i SET confirm_sent_at = NULL
   WHERE i.emitent_id_web = p_jvr_emitent_id AND i.status = 1 AND i.confirm_sent_at IS NOT NULL
     AND EXISTS (SELECT 1 FROM jvr_web_package_status_request s
                  WHERE s.package_id = i.package_id AND s.date_request >= i.confirm_sent_at);
  RETURN QUERY
    UPDATE jvr_package_import i SET confirm_claimed = 1
     WHERE i.emitent_id_web = p_jvr_emitent_id AND i.status = 1
       AND (i.confirm_sent_at IS NULL OR i.confirm_claimed = 1)
    RETURNING i.package_id::varchar, coalesce(i.imported_at, i.registered_at), 1, i.status;
END
$$;

-- The confirmations claimed by the last list reached the processing centre.
CREATE OR REPLACE FUNCTION jvr_utils__upd_confirm_sent_status(p_emitent_id_web integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE jvr_package_import SET confirm_claimed = 0, confirm_sent_at = date_trunc('second', localtimestamp)
   WHERE emitent_id_web = p_emitent_id_web AND confirm_claimed = 1;
END
$$;

-- Request tables that still mark their rows with the package's id (package_id, written by the
-- registrations of earlier versions) move to claim numbers: the rows of each package are numbered
-- together, between two numbers that no row has, and the package gets that range; each emitent's
-- claim mark passes all its rows that were in a package (in a registered one or not); the rows in
-- none are numbered after all of them, so the next package takes them. Then package_id goes.
CREATE OR REPLACE FUNCTION jvr_utils__claim_legacy_requests() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_table text;
  v_key text;
  v_base bigint;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM information_schema.columns c
                  WHERE c.table_schema = current_schema() AND c.column_name = 'package_id'
                    AND c.table_name = ANY (jvr_utils__request_tables())) THEN
    RETURN;
  END IF;
  CREATE TEMP TABLE jvr_claim_legacy (
    request_table text, request_id bigint, emitent_web_id integer, package_id varchar, claim_no bigint
  ) ON COMMIT DROP;
  FOR v_table, v_key IN
    SELECT c.table_name, a.attname
      FROM information_schema.columns c
      JOIN pg_index i ON i.indrelid = to_regclass(c.table_name) AND i.indisprimary
      JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]
     WHERE c.table_schema = current_schema() AND c.column_name = 'package_id'
       AND c.table_name = ANY (jvr_utils__request_tables()) LOOP
    EXECUTE format('INSERT INTO jvr_claim_legacy (request_table, request_id, emitent_web_id, package_id) '
                   'SELECT %L, r.%I, r.emitent_web_id, r.package_id FROM %I r WHERE r.emitent_web_id IS NOT NULL AND r.claim_no IS NULL',
                   v_table, v_key, v_table);
  END LOOP;

  -- Under the claim lock: no request is numbered meanwhile.
  PERFORM pg_advisory_xact_lock(jvr_utils__claim_lock_key());
  v_base := nextval('jvr_web_out_claim_seq');
  UPDATE jvr_claim_legacy l SET claim_no = v_base + n.row_no + n.group_no
    FROM (SELECT request_table, request_id,
                 row_number() OVER (ORDER BY package_id IS NULL, package_id, request_table, request_id) AS row_no,
                 dense_rank() OVER (ORDER BY package_id IS NULL, package_id) AS group_no
            FROM jvr_claim_legacy) n
   WHERE n.request_table = l.request_table AND n.request_id = l.request_id;
  PERFORM setval('jvr_web_out_claim_seq', coalesce((SELECT max(claim_no) FROM jvr_claim_legacy), v_base) + 1);

  UPDATE jvr_web_out_package p SET claim_from = g.first_no - 1, claim_to = g.last_no + 1
    FROM (SELECT package_id, min(claim_no) AS first_no, max(claim_no) AS last_no
            FROM jvr_claim_legacy WHERE package_id IS NOT NULL GROUP BY package_id) g
   WHERE p.package_id = g.package_id;
  INSERT INTO jvr_web_out_claim AS c (emitent_id_web, claimed_to)
  SELECT emitent_web_id, max(claim_no) + 1 FROM jvr_claim_legacy WHERE package_id IS NOT NULL GROUP BY emitent_web_id
  ON CONFLICT (emitent_id_web) DO UPDATE SET claimed_to = greatest(c.claimed_to, excluded.claimed_to);

  FOR v_table IN SELECT DISTINCT request_table FROM jvr_claim_legacy LOOP
    v_key := (SELECT a.attname FROM pg_index i
                JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]
               WHERE i.indrelid = to_regclass(v_table) AND i.indisprimary);
    EXECUTE format('UPDATE %I r SET claim_no = l.claim_no FROM jvr_claim_legacy l '
                   'WHERE l.request_table = %L AND l.request_id = r.%I', v_table, v_table, v_key);
  END LOOP;
  FOR v_table IN
    SELECT c.table_name FROM information_schema.columns c
     WHERE c.table_schema = current_schema() AND c.column_name = 'package_id'
       AND c.table_name = ANY (jvr_utils__request_tables()) LOOP
    EXECUTE format('ALTER TABLE %I DROP COLUMN package_id', v_table);
  END LOOP;
  DROP TABLE jvr_claim_legacy;
END
$$;
SELECT jvr_utils__claim_legacy_requests();

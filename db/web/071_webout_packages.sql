-- Web-out: the registry of the packages sent to the processing centre, the emitent lists of the
-- service's threads, the registration, send-date and confirmation routines.

-- One row per package. A package whose delivery failed keeps no send date and is marked, so the
-- repeat list sends it again; one still being made (registered moments ago, neither sent nor
-- failed) is never repeated before an hour has passed.
CREATE TABLE IF NOT EXISTS jvr_web_out_package (
  package_id        varchar(38) COLLATE "C" NOT NULL PRIMARY KEY,
  emitent_id_web    integer      NOT NULL,
  datetime_create   timestamp(0),
  registered_at     timestamp(0) NOT NULL DEFAULT date_trunc('second', localtimestamp),
  send_date         timestamp(0),
  send_count        integer      NOT NULL DEFAULT 0,
  delivery_failed   integer      NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS jvr_web_out_package_unsent_ix ON jvr_web_out_package (registered_at) WHERE send_date IS NULL;
CREATE INDEX IF NOT EXISTS jvr_web_out_package_sent_ix ON jvr_web_out_package (send_date);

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

-- Emitents with requests not yet in a package (in any request table), or with status requests not
-- yet answered.
DO $$
BEGIN
  EXECUTE format($v$CREATE OR REPLACE VIEW v_emitent_list_have_new_data AS
  SELECT e.sharing_folder, e.emitent_number, e.filial_number, e.emit_type_change, e.emit_email,
         e.emitent_id_web AS emitent_web_id
    FROM v_jvr_webout_emitent e
   WHERE %s
      OR EXISTS (SELECT 1 FROM v_jvr_webout_pending_status s
                  WHERE s.emitent_web_id = e.emitent_id_web AND s.out_package_id IS NULL)
   ORDER BY e.emitent_id_web$v$,
      (SELECT string_agg(format('EXISTS (SELECT 1 FROM %I r WHERE r.emitent_web_id = e.emitent_id_web '
                                'AND r.package_id IS NULL)', t), E'\n      OR ' ORDER BY n)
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
-- delivery_failed tells the sender that the last attempt failed (it waits before the next one).
CREATE OR REPLACE VIEW v_emitent_list_repeated AS
  SELECT e.sharing_folder, e.emitent_number, e.filial_number, e.emit_type_change, e.emit_email,
         e.emitent_id_web AS emitent_web_id, p.package_id, p.delivery_failed
    FROM jvr_web_out_package p
    JOIN v_jvr_webout_emitent e ON e.emitent_id_web = p.emitent_id_web
   WHERE (p.send_date IS NULL
          AND (p.delivery_failed = 1 OR p.registered_at < localtimestamp(0) - interval '1 hour'))
      OR (p.send_date < localtimestamp(0) - interval '1 day'
          AND NOT EXISTS (SELECT 1 FROM jvr_web_package_confirm c WHERE c.package_id = p.package_id))
   ORDER BY p.registered_at, p.package_id;

-- jvr_utils__claim_new_requests(p_package_id, p_emitent_id_web): every request of the emitent
-- that is in no package yet belongs to the package from now on, one statement per request table.
CREATE OR REPLACE FUNCTION jvr_utils__make_request_claim() RETURNS void
LANGUAGE plpgsql AS $make$
BEGIN
  EXECUTE format($f$CREATE OR REPLACE FUNCTION jvr_utils__claim_new_requests(
  p_package_id varchar, p_emitent_id_web integer)
RETURNS void LANGUAGE plpgsql AS $body$
BEGIN
  %s
END
$body$
$f$, (SELECT string_agg(format('UPDATE %I SET package_id = p_package_id
   WHERE emitent_web_id = p_emitent_id_web AND package_id IS NULL;', t), E'\n  ' ORDER BY n)
        FROM unnest(jvr_utils__request_tables()) WITH ORDINALITY a (t, n)));
END $make$;
SELECT jvr_utils__make_request_claim();

-- Registers a new package of an emitent: every request of the emitent that is in no package yet,
-- and every status request not yet answered, belongs to it from now on.
CREATE OR REPLACE FUNCTION jvr_utils__add_entries_to_package(
  p_package_id varchar, p_emitent_id_web integer, p_datetime_create timestamp)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF coalesce(p_package_id, '') = '' THEN
    RAISE EXCEPTION 'package id is empty' USING ERRCODE = '23502';
  END IF;
  INSERT INTO jvr_web_out_package (package_id, emitent_id_web, datetime_create)
  VALUES (p_package_id, p_emitent_id_web, p_datetime_create);
  PERFORM jvr_utils__claim_new_requests(p_package_id, p_emitent_id_web);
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

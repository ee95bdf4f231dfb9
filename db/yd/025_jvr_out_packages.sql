-- Registry of the YD-to-web packages.
--
-- A package covers the changes numbered (seq_from, seq_to]: seq_from is the watermark (the
-- highest seq_to of the packages actually sent), seq_to the last change number when it was
-- registered. Only add_send_date_to_package moves the watermark, so an unsent package's rows are
-- listed again by the next package, and the package itself is listed for repetition.

CREATE TABLE IF NOT EXISTS jvr_out_package (
  package_id           varchar(38) PRIMARY KEY,
  reg_no               bigserial NOT NULL UNIQUE,
  datetime_create      timestamp(0) NOT NULL,
  registered_at        timestamp(0) NOT NULL DEFAULT date_trunc('second', localtimestamp),
  seq_from             bigint NOT NULL,
  seq_to               bigint NOT NULL,
  date_send            timestamp(0),
  send_count           integer NOT NULL DEFAULT 0,
  date_confirm         timestamp(0),
  repeat_requested_at  timestamp(0)
);

-- The highest change number that a sent package covered.
CREATE OR REPLACE FUNCTION jvr_out_watermark() RETURNS bigint
LANGUAGE sql STABLE AS $$
  SELECT coalesce(max(seq_to), 0) FROM jvr_out_package WHERE date_send IS NOT NULL
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__add_entries_to_package(
  p_package_id text, p_datetime_create timestamp) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_to bigint;
BEGIN
  IF coalesce(p_package_id, '') = '' THEN
    RAISE EXCEPTION 'Package id is empty' USING ERRCODE = '22023';
  END IF;
  -- Waits for every writer that already drew a change number.
  PERFORM pg_advisory_xact_lock(yd_change_lock_key());
  SELECT CASE WHEN is_called THEN last_value ELSE 0 END INTO v_to FROM yd_change_seq;
  INSERT INTO jvr_out_package (package_id, datetime_create, seq_from, seq_to)
  VALUES (p_package_id, date_trunc('second', coalesce(p_datetime_create, localtimestamp)),
          jvr_out_watermark(), v_to)
  ON CONFLICT (package_id) DO NOTHING;
END
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__add_send_date_to_package(p_package_id text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE jvr_out_package
     SET date_send = date_trunc('second', localtimestamp), send_count = send_count + 1,
         repeat_requested_at = NULL
   WHERE package_id = p_package_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Package % is not registered', p_package_id USING ERRCODE = 'P0002';
  END IF;
END
$$;

-- The web side confirmed that it received the package.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__confirm_out_package(
  p_package_id text, p_datetime_confirm timestamp) RETURNS void
LANGUAGE sql AS $$
  UPDATE jvr_out_package
     SET date_confirm = date_trunc('second', coalesce(p_datetime_confirm, localtimestamp))
   WHERE package_id = p_package_id
$$;

-- The web side asked for the package again.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__request_package_repeat(p_package_id text)
RETURNS void
LANGUAGE sql AS $$
  UPDATE jvr_out_package
     SET repeat_requested_at = date_trunc('second', localtimestamp)
   WHERE package_id = p_package_id
$$;

-- Packages to send again: a delivery that failed in an earlier cycle (registered without a send
-- date and not the newest registration, which is the current cycle's), a package that the web side
-- asked for and that was not sent since (sending clears the request), and one that stayed unconfirmed for more than a day since it
-- was last sent. A package sent in this cycle has a fresh send date and is in none of them.
CREATE OR REPLACE VIEW v_jvr_package_list_repeated AS
  SELECT p.package_id
    FROM jvr_out_package p
   WHERE (p.date_send IS NULL
          AND p.reg_no < (SELECT max(reg_no) FROM jvr_out_package))
      OR p.repeat_requested_at IS NOT NULL
      OR (p.date_send IS NOT NULL AND p.date_confirm IS NULL
          AND p.date_send < localtimestamp - interval '1 day')
   ORDER BY p.reg_no;

-- The own issuer and filial (YD form).
CREATE OR REPLACE VIEW v_jvr_emitent_params AS
  SELECT e.emt_id AS id_emitent, e.fll_id AS id_filial
    FROM yd_emitent e
   WHERE e.is_own;

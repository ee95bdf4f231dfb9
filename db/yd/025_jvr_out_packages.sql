-- Registry of the YD-to-web packages.
--
-- A package covers the changes numbered (seq_from, seq_to]: seq_from is the watermark (the
-- highest seq_to of the packages actually sent), seq_to the last change number when it was
-- registered. Only add_send_date_to_package moves the watermark, so a package that was not sent
-- is covered whole by the next one: registering a package marks every earlier unsent one as
-- superseded by it, and a superseded package is never sent again.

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
-- The newer package that covers this unsent one.
ALTER TABLE jvr_out_package ADD COLUMN IF NOT EXISTS superseded_by varchar(38);
-- When the daily repeats of an unconfirmed package stopped (OutRepeatLimit reached).
ALTER TABLE jvr_out_package ADD COLUMN IF NOT EXISTS repeats_stopped_at timestamp(0);
CREATE INDEX IF NOT EXISTS jvr_out_package_unsent ON jvr_out_package (reg_no)
  WHERE date_send IS NULL AND superseded_by IS NULL;

-- The lock the running JVRYDOutSrvc holds: one exporter per database.
\ir ../common/exporter_lock.sql
\ir ../common/registration_wait.sql

-- An integer exchange parameter; the default when it is not set or is no whole number.
CREATE OR REPLACE FUNCTION jvr_out_int_param(p_name varchar, p_default integer) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN v ~ '^ *[0-9]{1,6} *$' THEN trim(v)::integer ELSE p_default END
    FROM (SELECT jvr_export_out_pack__get_jvr_param(p_name) AS v) p
$$;

-- How often an unconfirmed package is sent again, once a day, before the repeats stop.
CREATE OR REPLACE FUNCTION jvr_out_repeat_limit() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT jvr_out_int_param('OutRepeatLimit', 7) $$;

-- How many days back the status list of a package asks for unconfirmed packages.
CREATE OR REPLACE FUNCTION jvr_out_status_list_days() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT jvr_out_int_param('StatusListDays', 14) $$;

-- The highest change number that a sent package covered.
CREATE OR REPLACE FUNCTION jvr_out_watermark() RETURNS bigint
LANGUAGE sql STABLE AS $$
  SELECT coalesce(max(seq_to), 0) FROM jvr_out_package WHERE date_send IS NOT NULL
$$;

-- The change numbers (seq_from, seq_to] that the lists hand back: those of the package that the
-- export named for its transaction (jvr_export_out_pack__use_package), else everything since the
-- watermark.
CREATE OR REPLACE FUNCTION jvr_out_bounds(OUT seq_from bigint, OUT seq_to bigint)
LANGUAGE sql STABLE AS $$
  SELECT coalesce(p.seq_from, jvr_out_watermark()), coalesce(p.seq_to, 9223372036854775807)
    FROM (SELECT nullif(current_setting('jvr.out_package', true), '') AS id) s
    LEFT JOIN jvr_out_package p ON p.package_id = s.id
$$;

-- Names the package whose lists the rest of this transaction reads.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__use_package(p_package_id text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM jvr_out_package WHERE package_id = p_package_id) THEN
    RAISE EXCEPTION 'Package % is not registered', p_package_id USING ERRCODE = 'P0002';
  END IF;
  PERFORM set_config('jvr.out_package', p_package_id, true);
END
$$;

-- Registers a new package: the changes numbered up to now that no sent package covered. It waits
-- for every writer that already drew a change number, and every writer that comes meanwhile waits
-- behind it, so it waits a short while at most (jvr_registration_wait_begin): behind a unit of work
-- left open it registers nothing, and the next cycle tries again.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__add_entries_to_package(
  p_package_id text, p_datetime_create timestamp) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_to bigint;
  v_wait text;
BEGIN
  IF coalesce(p_package_id, '') = '' THEN
    RAISE EXCEPTION 'Package id is empty' USING ERRCODE = '22023';
  END IF;
  v_wait := jvr_registration_wait_begin();
  PERFORM pg_advisory_xact_lock(yd_change_lock_key());
  PERFORM set_config('lock_timeout', v_wait, true);
  SELECT CASE WHEN is_called THEN last_value ELSE 0 END INTO v_to FROM yd_change_seq;
  INSERT INTO jvr_out_package (package_id, datetime_create, seq_from, seq_to)
  VALUES (p_package_id, date_trunc('second', coalesce(p_datetime_create, localtimestamp)),
          jvr_out_watermark(), v_to)
  ON CONFLICT (package_id) DO NOTHING;
  -- The new package covers everything that an unsent one did.
  UPDATE jvr_out_package
     SET superseded_by = p_package_id
   WHERE date_send IS NULL AND superseded_by IS NULL AND package_id <> p_package_id;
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

-- Packages to send again: one that the web side asked for and that was not sent since (sending
-- clears the request), and one that stayed unconfirmed for more than a day since it was last sent,
-- as long as it was sent no more than OutRepeatLimit times. A package that was not sent is never
-- listed: the next new package covers it.
CREATE OR REPLACE VIEW v_jvr_package_list_repeated AS
  SELECT p.package_id
    FROM jvr_out_package p
   WHERE p.superseded_by IS NULL
     AND (p.repeat_requested_at IS NOT NULL
          OR (p.date_send IS NOT NULL AND p.date_confirm IS NULL
              AND p.date_send < localtimestamp - interval '1 day'
              AND p.send_count <= jvr_out_repeat_limit()))
   ORDER BY p.reg_no;

-- Stops the daily repeats of the unconfirmed packages that were sent more than OutRepeatLimit
-- times; hands back each package once, when its repeats stop, for the journal.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__stop_unconfirmed_repeats()
RETURNS TABLE (package_id varchar, send_count integer)
LANGUAGE sql AS $$
  UPDATE jvr_out_package p
     SET repeats_stopped_at = date_trunc('second', localtimestamp)
   WHERE p.superseded_by IS NULL AND p.repeat_requested_at IS NULL AND p.repeats_stopped_at IS NULL
     AND p.date_send IS NOT NULL AND p.date_confirm IS NULL
     AND p.date_send < localtimestamp - interval '1 day'
     AND p.send_count > jvr_out_repeat_limit()
  RETURNING p.package_id, p.send_count
$$;

-- The own issuer and filial (YD form).
CREATE OR REPLACE VIEW v_jvr_emitent_params AS
  SELECT e.emt_id AS id_emitent, e.fll_id AS id_filial
    FROM yd_emitent e
   WHERE e.is_own;

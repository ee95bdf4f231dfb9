-- Web-in: the order list of received package files, the registry of imported packages and the
-- emitent calls of the import.

ALTER TABLE jvr_emitent ADD COLUMN IF NOT EXISTS download_order integer NOT NULL DEFAULT 0;
ALTER TABLE jvr_emitent ADD COLUMN IF NOT EXISTS last_update timestamp(0);

CREATE SEQUENCE IF NOT EXISTS jvr_emitent_id_seq;

-- One row per package file waiting in the import folder. A file that failed for a reason a retry
-- can cure waits until next_attempt; a file filed under "Error" keeps its row with status 'ERROR'
-- and the reason, so the queue says what became of it.
CREATE TABLE IF NOT EXISTS jvr_import_order_list (
  full_file_name  varchar(1000) NOT NULL PRIMARY KEY,
  emitent_num     integer       NOT NULL,
  filial_num      integer       NOT NULL,
  file_date       timestamp(0)  NOT NULL,
  queued_at       timestamp(0)  NOT NULL DEFAULT date_trunc('second', localtimestamp),
  status          varchar(10)   NOT NULL DEFAULT 'QUEUED' CHECK (status IN ('QUEUED', 'ERROR')),
  attempts        integer       NOT NULL DEFAULT 0,
  next_attempt    timestamp(0),
  last_error      varchar(2000)
);
-- Failures of the machine that the file waited out, beside its own failed attempts.
ALTER TABLE jvr_import_order_list ADD COLUMN IF NOT EXISTS waits integer NOT NULL DEFAULT 0;
CREATE INDEX IF NOT EXISTS jvr_import_order_list_owner ON jvr_import_order_list (emitent_num, filial_num, file_date);

-- Packages registered by an import; imported once every record of them is stored.
CREATE TABLE IF NOT EXISTS jvr_package_import (
  package_id       varchar(64)  NOT NULL PRIMARY KEY,
  emitent_id_web   integer      NOT NULL,
  datetime_create  timestamp(0),
  registered_at    timestamp(0) NOT NULL DEFAULT date_trunc('second', localtimestamp),
  status           integer      NOT NULL DEFAULT 0,  -- 0 registered, 1 imported
  imported_at      timestamp(0)
);

-- 1 when the file is queued (again), 0 when it is queued already.
CREATE OR REPLACE FUNCTION jvr_exp_utils__add_file_to_order_list(
  p_full_file_name varchar, p_emitent_num integer, p_filial_num integer, p_file_date timestamp)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  v_status varchar;
BEGIN
  SELECT status INTO v_status FROM jvr_import_order_list WHERE full_file_name = p_full_file_name FOR UPDATE;
  IF v_status = 'QUEUED' THEN
    RETURN 0;
  END IF;
  INSERT INTO jvr_import_order_list (full_file_name, emitent_num, filial_num, file_date)
  VALUES (p_full_file_name, p_emitent_num, p_filial_num, p_file_date)
  ON CONFLICT (full_file_name) DO UPDATE
     SET emitent_num = EXCLUDED.emitent_num, filial_num = EXCLUDED.filial_num, file_date = EXCLUDED.file_date,
         queued_at = date_trunc('second', localtimestamp), status = 'QUEUED', attempts = 0, waits = 0,
         next_attempt = NULL, last_error = NULL;
  RETURN 1;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__del_file_from_order_list(p_full_file_name varchar) RETURNS void
LANGUAGE sql AS $$
  DELETE FROM jvr_import_order_list WHERE full_file_name = p_full_file_name
$$;

-- The next file to import: emitents by their download order (priority groups 1, 2, ... first,
-- emitents without a priority, 0, last), then each emitent's packages by their creation time. A file waiting for its retry holds back the later files of its own emitent
-- and filial (their data builds on it); other emitents go on.
CREATE OR REPLACE FUNCTION jvr_exp_utils__get_first_file_from_order_list() RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT o.full_file_name
    FROM jvr_import_order_list o
    LEFT JOIN jvr_emitent e ON e.emitent_num_owner = o.emitent_num AND e.filial_num_owner = o.filial_num
   WHERE o.status = 'QUEUED'
     AND (o.next_attempt IS NULL OR o.next_attempt <= localtimestamp)
     AND NOT EXISTS (SELECT 1 FROM jvr_import_order_list w
                      WHERE w.status = 'QUEUED' AND w.emitent_num = o.emitent_num AND w.filial_num = o.filial_num
                        AND w.next_attempt > localtimestamp
                        AND (w.file_date, w.full_file_name) < (o.file_date, o.full_file_name))
   ORDER BY nullif(e.download_order, 0) NULLS LAST, o.file_date, o.full_file_name
   LIMIT 1
$$;

-- A failure that a retry may cure: the file waits (30 s, doubling, at most an hour, counted over
-- all its failures). Answers the number of failed attempts of the package's own so far: a failure
-- of the machine (p_counts 0: a lost connection, an unwritable folder, a full disk) lengthens the
-- pause but uses up none of its attempts. A lock another session held (p_short_pause given) does
-- neither: the file is offered again after that many seconds.
DROP FUNCTION IF EXISTS jvr_exp_utils__postpone_file_in_order_list(varchar, varchar);
DROP FUNCTION IF EXISTS jvr_exp_utils__postpone_file_in_order_list(varchar, varchar, integer);
CREATE OR REPLACE FUNCTION jvr_exp_utils__postpone_file_in_order_list(p_full_file_name varchar, p_error varchar,
                                                                       p_counts integer DEFAULT 1,
                                                                       p_short_pause integer DEFAULT NULL)
RETURNS integer LANGUAGE sql AS $$
  UPDATE jvr_import_order_list
     SET attempts = attempts + CASE WHEN p_short_pause IS NOT NULL OR p_counts = 0 THEN 0 ELSE 1 END,
         waits = waits + CASE WHEN p_short_pause IS NULL AND p_counts = 0 THEN 1 ELSE 0 END,
         next_attempt = date_trunc('second', localtimestamp)
                        + CASE WHEN p_short_pause IS NOT NULL THEN interval '1 second' * greatest(p_short_pause, 0)
                               ELSE least(interval '1 hour', interval '30 seconds' * power(2, least(attempts + waits, 10)))
                          END,
         last_error = substr(p_error, 1, 2000)
   WHERE full_file_name = p_full_file_name
  RETURNING attempts
$$;

-- The file was filed under "Error": its row stays with the reason and is never offered again.
CREATE OR REPLACE FUNCTION jvr_exp_utils__set_file_error_in_order_list(p_full_file_name varchar, p_error varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  UPDATE jvr_import_order_list
     SET status = 'ERROR', next_attempt = NULL, last_error = substr(p_error, 1, 2000)
   WHERE full_file_name = p_full_file_name;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__get_emitent_download_order(
  p_emitent_num_owner integer, p_filial_num_owner integer) RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_order integer;
BEGIN
  SELECT download_order INTO STRICT v_order FROM jvr_emitent
   WHERE emitent_num_owner = p_emitent_num_owner AND filial_num_owner = p_filial_num_owner
   ORDER BY emitent_id_web LIMIT 1;
  RETURN v_order;
END
$$;

-- The emitent's web id; an emitent seen for the first time is registered.
CREATE OR REPLACE FUNCTION jvr_exp_utils__ins_emitent_owner_data(
  pemitent integer, pfilial integer, OUT p_jvr_emitent_id integer)
LANGUAGE plpgsql AS $$
BEGIN
  SELECT emitent_id_web INTO p_jvr_emitent_id FROM jvr_emitent
   WHERE emitent_num_owner = pemitent AND filial_num_owner = pfilial
   ORDER BY emitent_id_web LIMIT 1;
  IF p_jvr_emitent_id IS NULL THEN
    PERFORM setval('jvr_emitent_id_seq',
                   greatest((SELECT coalesce(max(emitent_id_web), 0) FROM jvr_emitent), 1),
                   (SELECT count(*) > 0 FROM jvr_emitent));
    p_jvr_emitent_id := nextval('jvr_emitent_id_seq');
    INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner)
    VALUES (p_jvr_emitent_id, pemitent, pfilial, pemitent, pfilial)
    ON CONFLICT (emitent_number, filial_number) DO NOTHING;
    IF NOT FOUND THEN
      SELECT emitent_id_web INTO p_jvr_emitent_id FROM jvr_emitent
       WHERE emitent_number = pemitent AND filial_number = pfilial;
    END IF;
  END IF;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__add_new_package_import(
  p_package_id varchar, p_emitent_id_web integer, p_datetime_create timestamp) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO jvr_package_import (package_id, emitent_id_web, datetime_create)
  VALUES (p_package_id, p_emitent_id_web, p_datetime_create)
  ON CONFLICT (package_id) DO UPDATE
     SET emitent_id_web = EXCLUDED.emitent_id_web, datetime_create = EXCLUDED.datetime_create
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__set_status_imported(p_package_id varchar) RETURNS void
LANGUAGE sql AS $$
  UPDATE jvr_package_import SET status = 1, imported_at = date_trunc('second', localtimestamp)
   WHERE package_id = p_package_id
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__set_last_update(p_emitent_id_web integer) RETURNS void
LANGUAGE sql AS $$
  UPDATE jvr_emitent SET last_update = date_trunc('second', localtimestamp) WHERE emitent_id_web = p_emitent_id_web
$$;

-- A package that carries the emitent list carries it whole: the owner's old list goes first, so
-- emitents that left it do not stay.
CREATE OR REPLACE FUNCTION jvr_exp_utils__clear_date_on_emitent(p_emitent_id_web integer) RETURNS void
LANGUAGE sql AS $$
  DELETE FROM jvr_web_emitent_list l
   USING jvr_emitent e
   WHERE e.emitent_id_web = p_emitent_id_web
     AND l.emitent_id_owner = e.emitent_num_owner AND l.filial_owner = e.filial_num_owner
$$;

-- The web ids of an emitent's clients in one answer, so an import need not ask for each record:
-- the same answers as get_client_id_web for every client that exists.
CREATE OR REPLACE FUNCTION jvr_exp_utils__get_client_map(p_emitent_id_web integer)
RETURNS TABLE (client_petrol_id integer, client_petrol_type integer, is_tqn integer, client_web_id integer)
LANGUAGE sql STABLE AS $$
  SELECT c.client_petrol_id, c.client_petrol_type, c.is_tqn::integer, c.client_web_id
    FROM jvr_web_client c
   WHERE c.emitent_web_id = p_emitent_id_web
$$;

-- 1 when the package has been imported (its records are committed), 0 otherwise.
CREATE OR REPLACE FUNCTION jvr_exp_utils__is_package_imported(p_package_id varchar) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT coalesce(max(status), 0) FROM jvr_package_import WHERE package_id = p_package_id AND status = 1
$$;

-- 1 when the file has an entry in the order list (queued, or kept with its error), 0 otherwise.
CREATE OR REPLACE FUNCTION jvr_exp_utils__file_in_order_list(p_full_file_name varchar) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT count(*)::integer FROM jvr_import_order_list WHERE full_file_name = p_full_file_name
$$;

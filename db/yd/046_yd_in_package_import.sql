-- Registration and import mark of the web packages that JVRYDInSrvc imports. Each change moves the
-- row's change_seq, so the next YD-to-web package carries it in PACKAGE_CONFIRM_LIST and the web
-- side learns that its package arrived (state 0) and was imported (state 1).

ALTER TABLE yd_in_package_receipt ADD COLUMN IF NOT EXISTS datetime_create timestamp(0);
-- The last delivery of the package: the received file as it arrived (its name and its time), so
-- that another attempt at the same file is told apart from the package delivered again.
ALTER TABLE yd_in_package_receipt ADD COLUMN IF NOT EXISTS delivery varchar(300) COLLATE "C";

-- A package id that is already known counts one more receipt when it comes in a new delivery (a
-- package delivered twice is no error, and its import stores the same rows again); another
-- attempt at the same delivery (after a failure or a stop) counts nothing. Without p_delivery
-- every call is a delivery.
DROP FUNCTION IF EXISTS jvr_export_out_pack__add_new_package(varchar, timestamp);
CREATE OR REPLACE FUNCTION jvr_export_out_pack__add_new_package(p_package_id varchar, p_datetime_create timestamp,
                                                                p_delivery varchar DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF p_package_id IS NULL THEN
    RAISE EXCEPTION 'Package id is empty' USING ERRCODE = '23502';
  END IF;
  INSERT INTO yd_in_package_receipt AS r (package_id, datetime_last_receipt, count_receipt, state, datetime_create,
                                          delivery)
  VALUES (p_package_id, localtimestamp(0), 1, 0, date_trunc('second', p_datetime_create), p_delivery)
  ON CONFLICT (package_id) DO UPDATE SET
      datetime_last_receipt = localtimestamp(0), count_receipt = r.count_receipt + 1,
      datetime_create = coalesce(EXCLUDED.datetime_create, r.datetime_create), delivery = EXCLUDED.delivery
   WHERE EXCLUDED.delivery IS NULL OR EXCLUDED.delivery IS DISTINCT FROM r.delivery;
END
$$;

-- 1 when the package was imported from this very delivery already (the service stopped between
-- the commit and the filing of the file), else 0.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__package_imported(p_package_id varchar, p_delivery varchar)
RETURNS integer LANGUAGE sql STABLE AS $$
  SELECT count(*)::integer FROM yd_in_package_receipt r
   WHERE r.package_id = p_package_id AND r.state = 1 AND r.delivery = p_delivery
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__set_status_imported(p_package_id varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  UPDATE yd_in_package_receipt SET state = 1 WHERE package_id = p_package_id;
END
$$;

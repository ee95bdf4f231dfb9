-- Registration and import mark of the web packages that JVRYDInSrvc imports. Each change moves the
-- row's change_seq, so the next YD-to-web package carries it in PACKAGE_CONFIRM_LIST and the web
-- side learns that its package arrived (state 0) and was imported (state 1).

ALTER TABLE yd_in_package_receipt ADD COLUMN IF NOT EXISTS datetime_create timestamp(0);

-- A package id that is already known counts one more receipt: a package delivered twice is no
-- error, and its import stores the same rows again.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__add_new_package(p_package_id varchar, p_datetime_create timestamp)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF p_package_id IS NULL THEN
    RAISE EXCEPTION 'Package id is empty' USING ERRCODE = '23502';
  END IF;
  INSERT INTO yd_in_package_receipt AS r (package_id, datetime_last_receipt, count_receipt, state, datetime_create)
  VALUES (p_package_id, localtimestamp(0), 1, 0, date_trunc('second', p_datetime_create))
  ON CONFLICT (package_id) DO UPDATE SET
      datetime_last_receipt = localtimestamp(0), count_receipt = r.count_receipt + 1,
      datetime_create = coalesce(EXCLUDED.datetime_create, r.datetime_create);
END
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__set_status_imported(p_package_id varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  UPDATE yd_in_package_receipt SET state = 1 WHERE package_id = p_package_id;
END
$$;

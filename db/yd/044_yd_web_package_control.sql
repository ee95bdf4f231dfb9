-- Control records of the web-to-YD packages: the web side asks for a YD package again, or
-- confirms that it received one.

-- The web side's receipts of YD packages, as it reported them.
CREATE TABLE IF NOT EXISTS jvr_yd_web_receipt (
  package_id         varchar(38) COLLATE "C" PRIMARY KEY,
  datetime_receipt   timestamp(0),
  state              integer,
  date_update        timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

CREATE OR REPLACE FUNCTION jvr_export_out_pack__status_package_request(p_package_id varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM jvr_export_out_pack__request_package_repeat(p_package_id);
END
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__confirm_package(
  p_package_id varchar, p_datetime_receipt timestamp, p_state integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM jvr_export_out_pack__confirm_out_package(p_package_id, p_datetime_receipt);
  INSERT INTO jvr_yd_web_receipt AS t (package_id, datetime_receipt, state)
  VALUES (p_package_id, date_trunc('second', p_datetime_receipt), p_state)
  ON CONFLICT (package_id) DO UPDATE SET
      datetime_receipt = EXCLUDED.datetime_receipt, state = EXCLUDED.state,
      date_update = localtimestamp(0)
   WHERE (t.datetime_receipt, t.state) IS DISTINCT FROM (EXCLUDED.datetime_receipt, EXCLUDED.state);
END
$$;

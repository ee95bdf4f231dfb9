-- The check marks of an administration window, mirrored on the server for the reports that read
-- the selection: one row per (service run, dataset, row). The routines are called from sessions
-- on other schemas too, so they keep the schema they were made in.
CREATE TABLE IF NOT EXISTS temp_select_order_lines (
  guid_service varchar(64)  COLLATE "C" NOT NULL,
  component    varchar(100) COLLATE "C" NOT NULL,
  rowid_query  varchar(100) COLLATE "C" NOT NULL,
  PRIMARY KEY (guid_service, component, rowid_query)
);

CREATE OR REPLACE FUNCTION temp_select_pack__ins_order_lines_report(
  p_guid_service varchar, p_component varchar, p_rowid_query varchar) RETURNS void
LANGUAGE sql SET search_path FROM CURRENT AS $$
  INSERT INTO temp_select_order_lines (guid_service, component, rowid_query)
  VALUES (p_guid_service, p_component, p_rowid_query)
  ON CONFLICT DO NOTHING
$$;

CREATE OR REPLACE FUNCTION temp_select_pack__del_order_lines_report(
  p_guid_service varchar, p_component varchar, p_rowid_query varchar) RETURNS void
LANGUAGE sql SET search_path FROM CURRENT AS $$
  DELETE FROM temp_select_order_lines
   WHERE guid_service = p_guid_service AND component = p_component AND rowid_query = p_rowid_query
$$;

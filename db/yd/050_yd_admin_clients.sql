-- What the YD administration program reads and changes about clients: the client lists of its main
-- window and export list, the own issuer, the data source of the export, the export flag and the
-- reload of a client's transactions. The routines that change data are definers: the program's
-- login holds no table rights, only the right to call them.

-- A bonus-club database (the loyalty module runs as the centre's bonus club).
ALTER TABLE yd_centre_params ADD COLUMN IF NOT EXISTS bonus_club integer NOT NULL DEFAULT 0;

-- Clients of the processing centre. who: 1 firm, 0 private person.
CREATE OR REPLACE VIEW v_jvr_clients AS
  SELECT c.cln_id AS id, CASE c.cln_type WHEN 1 THEN 1 ELSE 0 END AS who, c.cln_name AS name,
         c.e_mail, c.jvr_state, c.contract_num AS dogovor, c.note, c.in_work, c.export_to_jvr
    FROM yd_client c
   WHERE c.source = 1;

-- Clients of the loyalty module. client_who: 2 firm, 3 private person (the lists show it less one).
CREATE OR REPLACE VIEW v_jvr_tqn_clients AS
  SELECT c.cln_id AS client_id, c.cln_type + 1 AS client_who, c.cln_name AS client_name, c.e_mail,
         c.jvr_state, c.contract_num AS dogovor, c.note AS descr, 1 - c.in_work AS udalena,
         c.export_to_jvr
    FROM yd_client c
   WHERE c.source = 2;

CREATE OR REPLACE VIEW v_jvr_is_bonus AS
  SELECT coalesce((SELECT p.bonus_club FROM yd_centre_params p WHERE p.id = 1), 0) AS bonus_club;

-- Whether the loyalty module's clients are part of this database.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__check_tqn() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$ SELECT EXISTS (SELECT 1 FROM yd_client WHERE source = 2) $$;

-- The own issuer and filial (the package variables of the Oracle package).
CREATE OR REPLACE FUNCTION jvr_export_out_pack__gv_emitent() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$ SELECT emt_id FROM yd_emitent WHERE is_own $$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__gv_filial() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$ SELECT fll_id FROM yd_emitent WHERE is_own $$;

-- The export's data source (1 YD, 2 TQN, 0 both) and client type (1 firms, 2 private persons, 0
-- all). Runs inside the caller's unit of work.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__change_data_source(p_source_value numeric, p_cl_type_value numeric)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_source_value IS NULL OR p_source_value NOT IN (0, 1, 2) THEN
    RAISE EXCEPTION 'data source % is not 0, 1 or 2', p_source_value USING ERRCODE = '22023';
  END IF;
  IF p_cl_type_value IS NULL OR p_cl_type_value NOT IN (0, 1, 2) THEN
    RAISE EXCEPTION 'client type % is not 0, 1 or 2', p_cl_type_value USING ERRCODE = '22023';
  END IF;
  PERFORM jvr_export_out_pack__set_jvr_param('SOURCE_DATA', p_source_value::integer::text);
  PERFORM jvr_export_out_pack__set_jvr_param('CLIENT_TYPE_EXPORT', p_cl_type_value::integer::text);
END
$$;

-- Chooses a client for the export (1) or takes it back (0). p_who and p_is_tqn name the client as
-- the lists show it; a client that does not match is an error (1403).
CREATE OR REPLACE FUNCTION jvr_export_out_pack__set_export_to_web(p_client_id integer, p_who integer,
    p_is_tqn integer, p_export_status integer)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_export_status IS NULL OR p_export_status NOT IN (0, 1) THEN
    RAISE EXCEPTION 'export status % is not 0 or 1', p_export_status USING ERRCODE = '22023';
  END IF;
  UPDATE yd_client
     SET export_to_jvr = p_export_status
   WHERE cln_id = p_client_id AND source = p_is_tqn + 1 AND cln_type = p_who;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'no client % of type % and source %', p_client_id, p_who, p_is_tqn + 1
      USING ERRCODE = 'P0002';
  END IF;
END
$$;

-- Sends a client's transactions of a period again with the next package; the number marked.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__reload_transactions(p_client_id integer, p_client_who integer,
    p_client_tqn integer, p_date_begin timestamp, p_date_end timestamp, OUT trn_count integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  UPDATE yd_transaction t
     SET change_seq = t.change_seq
    FROM yd_card k JOIN yd_client c ON c.cln_id = k.client_id
   WHERE k.crd_graphnum = t.card_num AND c.cln_id = p_client_id AND c.source = p_client_tqn + 1
     AND c.cln_type = p_client_who AND t.dateof BETWEEN p_date_begin AND p_date_end;
  GET DIAGNOSTICS trn_count = ROW_COUNT;
END
$$;

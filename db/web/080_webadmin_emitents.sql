-- The web administration program's view of the emitents: the emitent list of the main window and
-- of the emitent settings, the service points, the first emitent to show, the bonus ranges, and
-- the settings it changes (visibility of new points, the discount, encryption and the export key).
-- Every routine runs with the owner's rights and keeps to the session's emitents
-- (011_web_managers.sql).
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

-- hide_discont: the portal's discount display flag; unload 1: the emitent is exported to the YD
-- side, in order_unload; the HTTP channel and the billing settings of the emitent settings window.
SELECT jvr_utils__add_columns('jvr_emitent', $c$
  hide_discont integer NOT NULL DEFAULT 0, unload integer NOT NULL DEFAULT 1, order_unload integer,
  use_http integer NOT NULL DEFAULT 0, http_server varchar(255), http_port integer,
  use_http_proxy integer NOT NULL DEFAULT 0, http_proxy_server varchar(255), http_proxy_port integer,
  use_http_proxy_auth integer NOT NULL DEFAULT 0, http_proxy_user varchar(255), http_proxy_pswd varchar(255),
  use_billing integer NOT NULL DEFAULT 0, billing_prefix varchar(50), billing_service_name varchar(255),
  billing_vat double precision$c$);

-- The emitent list: all emitents of the session (p_all_emitent = 1), or those of the manager
-- p_manager_id (for the regional login only the signed-in one's: another manager's emitents are not
-- read), by emitent and filial number. The proxy password only for the logins that read
-- secrets (010_exchange_params.sql).
CREATE OR REPLACE FUNCTION jvr_utils__get_selected_emitent(p_all_emitent integer, p_manager_id integer)
RETURNS TABLE (emitent_id_web integer, emitent_number integer, filial_number integer, emitent_name varchar,
               type_change integer, isvisible integer, hide_discont integer, unload integer,
               order_unload integer, sharing_folder varchar, e_mail varchar, use_http integer,
               http_server varchar, http_port integer, use_http_proxy integer, http_proxy_server varchar,
               http_proxy_port integer, use_http_proxy_auth integer, http_proxy_user varchar,
               http_proxy_pswd varchar, use_billing integer, billing_prefix varchar,
               billing_service_name varchar, billing_vat double precision)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT e.emitent_id_web, e.emitent_number, e.filial_number, e.emitent_name, e.emit_type_change, e.isvisible,
         e.hide_discont, e.unload, e.order_unload, e.sharing_folder, e.emit_email, e.use_http, e.http_server,
         e.http_port, e.use_http_proxy, e.http_proxy_server, e.http_proxy_port, e.use_http_proxy_auth,
         e.http_proxy_user,
         CASE WHEN jvr_utils__reads_secrets() THEN e.http_proxy_pswd END, e.use_billing, e.billing_prefix, e.billing_service_name,
         e.billing_vat
    FROM jvr_emitent e
   WHERE e.emitent_id_web IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a)
     AND (coalesce(p_all_emitent, 0) = 1
          OR e.emitent_id_web IN (SELECT me.emitent_id_web FROM jvr_web_manager_emitent me
                                   WHERE me.manager_id = p_manager_id
                                     AND (session_user::text <> 'wge_sfehxqn'
                                          OR p_manager_id = jvr_utils__current_manager_id())))
   ORDER BY e.emitent_number, e.filial_number
$$;

-- The first emitent of the session (by emitent and filial number); -1 when it has none.
CREATE OR REPLACE FUNCTION jvr_utils__get_first_emitent() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT coalesce((SELECT e.emitent_id_web FROM jvr_emitent e
                    WHERE e.emitent_id_web IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a)
                    ORDER BY e.emitent_number, e.filial_number LIMIT 1), -1)
$$;

-- p_emitent_id when it is one of the manager's emitents, else his first one; -1 when he has none
-- (or none that this session may see). For the regional login only the signed-in manager's: another
-- manager's emitents are not read, so that one of another region costs what a missing one costs.
CREATE OR REPLACE FUNCTION jvr_utils__check_wge_sfehxqn_emitent(p_emitent_id integer, p_manager_id integer)
RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT coalesce(
    (SELECT e.emitent_id_web
       FROM jvr_emitent e JOIN jvr_web_manager_emitent me ON me.emitent_id_web = e.emitent_id_web
      WHERE me.manager_id = CASE WHEN session_user::text <> 'wge_sfehxqn' OR p_manager_id = jvr_utils__current_manager_id()
                                 THEN p_manager_id END
        AND e.emitent_id_web IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a)
      ORDER BY (e.emitent_id_web = p_emitent_id) DESC, e.emitent_number, e.filial_number
      LIMIT 1), -1)
$$;

-- 1 when an emitent of the session (or the emitent p_emitent_id, when above 0) computes bonus
-- ranges (its processing centre reports an active discount), else 0. The regional login's emitent
-- is looked for among the session's first (jvr_utils__session_has): one of another region is read
-- no more than a missing one.
CREATE OR REPLACE FUNCTION jvr_utils__get_ad_presence(p_emitent_id integer, OUT p_result integer)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF coalesce(p_emitent_id, 0) > 0 AND session_user::text = 'wge_sfehxqn'
     AND NOT jvr_utils__session_has('emitent', p_emitent_id) THEN
    p_result := 0;
    RETURN;
  END IF;
  p_result := CASE WHEN EXISTS (
    SELECT 1 FROM jvr_web_emitent_data d
     WHERE d.has_active_discount = 1
       AND d.emitent_web_id IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a)
       AND (coalesce(p_emitent_id, 0) <= 0 OR d.emitent_web_id = p_emitent_id)) THEN 1 ELSE 0 END;
END
$$;

-- Service points, under the web id of the emitent whose point list holds them (emitent_id), with
-- the numbers and, when known here, the web id of the point's own emitent.
CREATE OR REPLACE VIEW v_jvr_pos WITH (security_barrier) AS
  SELECT p.pos_web_id, p.emitent_web_id_owner AS emitent_id, p.emitent_id_owner, p.filial_num_owner,
         e.emitent_id_web, p.emitent_petrol_id AS emitent_number, p.filial_petrol_id AS filial_number,
         p.pos_number, p.pos_name, p.pos_address, p.is_deleted
    FROM jvr_web_pos p
    LEFT JOIN jvr_emitent e ON e.emitent_number = p.emitent_petrol_id AND e.filial_number = p.filial_petrol_id
   WHERE p.emitent_web_id_owner IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a);

-- An emitent of the session for a change; P0002 when it does not exist.
CREATE OR REPLACE FUNCTION jvr_utils__check_emitent_exists(p_emitent_id integer) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  -- The regional login: refused one of another region and one that does not exist alike.
  IF session_user::text <> 'wge_sfehxqn' AND NOT EXISTS (SELECT 1 FROM jvr_emitent WHERE emitent_id_web = p_emitent_id) THEN
    RAISE EXCEPTION 'emitent % does not exist', p_emitent_id USING ERRCODE = 'P0002';
  END IF;
  PERFORM jvr_utils__check_emitent(p_emitent_id);
END
$$;

-- A flag argument: 0 or 1, anything else refused.
CREATE OR REPLACE FUNCTION jvr_utils__check_flag(p_name text, p_value integer) RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF p_value IS NULL OR p_value NOT IN (0, 1) THEN
    RAISE EXCEPTION '% must be 0 or 1, not %', p_name, coalesce(p_value::text, 'NULL') USING ERRCODE = '22023';
  END IF;
END
$$;

-- New service points of the emitent become visible by themselves (1) or not (0).
CREATE OR REPLACE FUNCTION jvr_utils__set_pos_visible(p_emitent_id integer, p_value integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_flag('the visibility', p_value);
  PERFORM jvr_utils__check_emitent_exists(p_emitent_id);
  UPDATE jvr_emitent SET isvisible = p_value WHERE emitent_id_web = p_emitent_id;
END
$$;

-- The emitent settings window sends the flag as its list shows it; the click turns it over.
CREATE OR REPLACE FUNCTION jvr_utils__set_emitent_hide_discont(p_emitent_id integer, p_hide_discont integer)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_emitent_exists(p_emitent_id);
  UPDATE jvr_emitent SET hide_discont = CASE WHEN p_hide_discont = 1 THEN 0 ELSE 1 END
   WHERE emitent_id_web = p_emitent_id;
END
$$;

-- Whether the emitent's packages arrive sealed (import) and leave sealed (export).
CREATE OR REPLACE FUNCTION jvr_utils__upd_emitent_param_crypt(
  p_emitent_id integer, p_use_import_crypt integer, p_use_export_crypt integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_flag('the import encryption', p_use_import_crypt);
  PERFORM jvr_utils__check_flag('the export encryption', p_use_export_crypt);
  PERFORM jvr_utils__check_emitent_exists(p_emitent_id);
  UPDATE jvr_emitent SET use_import_crypt = p_use_import_crypt, use_export_crypt = p_use_export_crypt
   WHERE emitent_id_web = p_emitent_id;
END
$$;

-- The YD side's public key for the emitent's export: a public-key blob as upper-case hexadecimal
-- text (its first byte is the blob type 6); empty removes it.
CREATE OR REPLACE FUNCTION jvr_utils__upd_emitent_export_key(p_emitent_id integer, p_export_key_data text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  v_key text := nullif(upper(btrim(coalesce(p_export_key_data, ''))), '');
BEGIN
  IF v_key IS NOT NULL AND (v_key !~ '^([0-9A-F]{2})+$' OR left(v_key, 2) <> '06') THEN
    RAISE EXCEPTION 'The export key of emitent % is not a public-key blob in hexadecimal text', p_emitent_id
      USING ERRCODE = '22023';
  END IF;
  PERFORM jvr_utils__check_emitent_exists(p_emitent_id);
  UPDATE jvr_emitent SET export_key_data = v_key WHERE emitent_id_web = p_emitent_id;
END
$$;

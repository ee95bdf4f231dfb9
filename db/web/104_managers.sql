-- The managers window: creating and deleting regional administrators, their passwords (bcrypt,
-- never empty) and the emitents assigned to them (011_web_managers.sql). The administrator's
-- alone (190_webadmin_windows_logins.sql).
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

-- A login name is one manager's (Oracle error 1 for a second one).
CREATE UNIQUE INDEX IF NOT EXISTS jvr_web_manager_name ON jvr_web_manager (manager_name);

CREATE OR REPLACE VIEW v_emitent_wge_sfehxqn AS
  SELECT me.manager_id, e.emitent_id_web, e.emitent_number, e.filial_number, e.emitent_name
    FROM jvr_web_manager_emitent me JOIN jvr_emitent e ON e.emitent_id_web = me.emitent_id_web;

-- The emitents not yet assigned to the manager, unmarked.
CREATE OR REPLACE FUNCTION jvr_utils__get_free_emitent(p_manager_id integer)
RETURNS TABLE (isvisible integer, emitent_id_web integer, emitent_number integer, filial_number integer,
               emitent_name varchar)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT 0, e.emitent_id_web, e.emitent_number, e.filial_number, e.emitent_name
    FROM jvr_emitent e
   WHERE NOT EXISTS (SELECT 1 FROM jvr_web_manager_emitent me
                      WHERE me.manager_id = p_manager_id AND me.emitent_id_web = e.emitent_id_web)
   ORDER BY e.emitent_number, e.filial_number
$$;

CREATE OR REPLACE FUNCTION jvr_utils__check_manager_password(p_password varchar) RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF p_password IS NULL OR p_password = '' THEN
    RAISE EXCEPTION 'A manager''s password must not be empty' USING ERRCODE = '22023';
  END IF;
END
$$;

-- A new manager (the name as the window sends it: escaped and trimmed). An empty name is Oracle
-- error 1400, a taken one error 1; an empty password is refused.
CREATE OR REPLACE FUNCTION jvr_utils__create_manager(
  p_manager_name varchar, p_password varchar, OUT p_new_manager_id integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF nullif(btrim(p_manager_name), '') IS NULL THEN
    RAISE EXCEPTION 'null value in column "manager_name" of relation "jvr_web_manager"' USING ERRCODE = '23502';
  END IF;
  PERFORM jvr_utils__check_manager_password(p_password);
  INSERT INTO jvr_web_manager (manager_name, password_hash)
  VALUES (btrim(p_manager_name), jvr_utils__manager_password_hash(p_password))
  RETURNING manager_id INTO p_new_manager_id;
END
$$;

CREATE OR REPLACE FUNCTION jvr_utils__update_pass_manager(p_manager_id integer, p_new_password varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_manager_password(p_new_password);
  PERFORM jvr_utils__set_manager_password(p_manager_id, p_new_password);
END
$$;

-- Deletes a manager with his assignments, his sessions' proofs and his counter of wrong passwords.
CREATE OR REPLACE FUNCTION jvr_utils__delete_manager(p_manager_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  DELETE FROM jvr_web_manager_emitent WHERE manager_id = p_manager_id;
  DELETE FROM jvr_web_manager_session WHERE manager_id = p_manager_id;
  DELETE FROM jvr_web_manager WHERE manager_id = p_manager_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'manager % does not exist', p_manager_id USING ERRCODE = 'P0002';
  END IF;
END
$$;

CREATE OR REPLACE FUNCTION jvr_utils__add_emitent_for_manager(p_manager_id integer, p_emitent_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  INSERT INTO jvr_web_manager_emitent (manager_id, emitent_id_web) VALUES (p_manager_id, p_emitent_id)
  ON CONFLICT DO NOTHING;
END
$$;

CREATE OR REPLACE FUNCTION jvr_utils__del_emitent_for_manager(p_manager_id integer, p_emitent_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  DELETE FROM jvr_web_manager_emitent WHERE manager_id = p_manager_id AND emitent_id_web = p_emitent_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'emitent % is not assigned to manager %', p_emitent_id, p_manager_id USING ERRCODE = 'P0002';
  END IF;
END
$$;

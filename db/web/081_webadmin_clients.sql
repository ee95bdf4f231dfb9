-- What the portal keeps of a web client besides the processing centre's data: its state, its
-- description, the requests it may file, whether its e-mail follows the processing centre's, the
-- test-client mark, and its subscriptions. The administration program reads the clients through
-- v_jvr_web_clients and changes them through the routines below only (owner's rights, bounded to
-- the session's emitents, 011_web_managers.sql).
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

-- client_state: 1 created, 2 invited, 3 without subscription, 4 with subscription, 5 blocked.
CREATE TABLE IF NOT EXISTS jvr_web_client_portal (
  client_web_id        integer  PRIMARY KEY REFERENCES jvr_web_client ON DELETE CASCADE,
  client_state         smallint NOT NULL DEFAULT 1 CHECK (client_state BETWEEN 1 AND 5),
  description          varchar(255),
  allow_create_dr      smallint NOT NULL DEFAULT 0,
  allow_create_dd      smallint NOT NULL DEFAULT 0,
  allow_create_oil     smallint NOT NULL DEFAULT 0,
  allow_ch_onl_params  smallint NOT NULL DEFAULT 0,
  allow_change_holder  smallint NOT NULL DEFAULT 0,
  allow_lost_card      smallint NOT NULL DEFAULT 0,
  update_email         smallint NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS jvr_web_test_clients (
  client_web_id  integer PRIMARY KEY REFERENCES jvr_web_client ON DELETE CASCADE
);

-- When a subscription was made (those made by create_describe).
CREATE TABLE IF NOT EXISTS jvr_web_describe_created (
  wbd_id   integer      PRIMARY KEY REFERENCES jvr_web_describe ON DELETE CASCADE,
  date_of  timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

-- The clients of the session's emitents. A client of the loyalty module shows its type as 3 (firm)
-- or 4 (private person); a created client whose invitation went out shows as invited (2). A
-- security barrier (a caller's condition sees no client of another emitent), in the order of the
-- clients' key: the planner cannot carry a caller's ORDER BY below the barrier, and the client
-- list, read in that order, would otherwise sort every row it reads.
CREATE OR REPLACE VIEW v_jvr_web_clients WITH (security_barrier) AS
  SELECT c.client_web_id AS wbc_id,
         c.emitent_web_id AS wbc_emitent_id,
         c.client_petrol_id AS wbc_petrol_id,
         CASE WHEN c.is_tqn = 1 THEN c.client_petrol_type + 2 ELSE c.client_petrol_type END AS wbc_petrol_type_id,
         c.client_name AS wbc_name,
         c.name_for_report,
         c.email AS wbc_email,
         CASE WHEN coalesce(p.client_state, 1) = 1
                   AND EXISTS (SELECT 1 FROM jvr_web_login_mail m
                                WHERE m.client_web_id = c.client_web_id AND m.mail_status = 3)
              THEN 2 ELSE coalesce(p.client_state, 1) END AS wbc_client_state,
         CASE WHEN coalesce(c.in_bl, 0) = 0 THEN 0 ELSE 1 END AS wbc_in_blacklist,
         p.description AS wbc_description,
         c.is_tqn::integer AS clientistqn,
         CASE WHEN EXISTS (SELECT 1 FROM jvr_web_card k WHERE k.client_web_id = c.client_web_id AND k.bonus_exists = 1)
              THEN 1 ELSE 0 END AS clientisbonus,
         coalesce(p.allow_create_dr, 0)::integer AS allow_create_dr,
         coalesce(p.allow_create_dd, 0)::integer AS allow_create_dd,
         coalesce(p.allow_create_oil, 0)::integer AS allow_create_oil,
         coalesce(p.allow_ch_onl_params, 0)::integer AS allow_ch_onl_params,
         coalesce(p.allow_change_holder, 0)::integer AS allow_change_holder,
         coalesce(p.allow_lost_card, 0)::integer AS allow_lost_card,
         CASE WHEN t.client_web_id IS NULL THEN 0 ELSE 1 END AS test_client,
         coalesce(p.update_email, 1)::integer AS wbc_update_email,
         c.manager_email
    FROM jvr_web_client c
    LEFT JOIN jvr_web_client_portal p ON p.client_web_id = c.client_web_id
    LEFT JOIN jvr_web_test_clients t ON t.client_web_id = c.client_web_id
   WHERE c.emitent_web_id IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a)
   ORDER BY c.client_web_id;

-- The regional session's clients under each of its emitents (jvr_utils__session_has): the pair, which
-- no other key of the table can answer, so that no plan finds a client by its id alone.
CREATE INDEX IF NOT EXISTS jvr_web_client_bound ON jvr_web_client ((ARRAY[emitent_web_id, client_web_id]));

-- Refuses a row of one thing (p_what p_id, e.g. 'service point') for a change, given what the row
-- belongs to as the row gave it (p_of: 'emitent' or 'client'; p_owner NULL: there is no such row):
-- P0002 when there is none, 42501 when it is not the session's. The regional login is refused one
-- of another region and one that does not exist alike, in words that name nothing the row holds.
CREATE OR REPLACE FUNCTION jvr_utils__check_row(p_what text, p_id integer, p_of text, p_owner integer) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF session_user::text = 'wge_sfehxqn' THEN
    IF NOT jvr_utils__session_has(p_of, coalesce(p_owner, -1)) THEN
      RAISE EXCEPTION 'The % % is not administered by this manager', p_what, p_id USING ERRCODE = '42501';
    END IF;
  ELSIF p_owner IS NULL THEN
    RAISE EXCEPTION '% % does not exist', p_what, p_id USING ERRCODE = 'P0002';
  END IF;
END
$$;

-- 1 for a non-zero flag, 0 for zero; NULL stays NULL.
CREATE OR REPLACE FUNCTION jvr_utils__flag(p_value integer) RETURNS smallint
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN p_value IS NULL THEN NULL WHEN p_value <> 0 THEN 1 ELSE 0 END::smallint $$;

-- The client card: e-mail, state, description (as given, line breaks included) and the request
-- rights. A state outside 1..5 keeps the stored one. The parameters carry the names the card binds.
CREATE OR REPLACE FUNCTION jvr_utils__update_client(
  pid integer, pemail varchar, pstate integer, pdescription varchar, pallowdr integer, pallowoil integer,
  pupdemail integer, pallowdd integer, pallowchholder integer, pallowlostcrd integer, pallowchonlparams integer)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_client(pid);
  UPDATE jvr_web_client SET email = nullif(btrim(pemail), '') WHERE client_web_id = pid;
  INSERT INTO jvr_web_client_portal AS p (client_web_id, client_state, description, allow_create_dr,
      allow_create_oil, update_email, allow_create_dd, allow_change_holder, allow_lost_card, allow_ch_onl_params)
  VALUES (pid, CASE WHEN pstate BETWEEN 1 AND 5 THEN pstate ELSE 1 END, nullif(pdescription, ''),
      coalesce(jvr_utils__flag(pallowdr), 0), coalesce(jvr_utils__flag(pallowoil), 0),
      coalesce(jvr_utils__flag(pupdemail), 1), coalesce(jvr_utils__flag(pallowdd), 0),
      coalesce(jvr_utils__flag(pallowchholder), 0), coalesce(jvr_utils__flag(pallowlostcrd), 0),
      coalesce(jvr_utils__flag(pallowchonlparams), 0))
  ON CONFLICT (client_web_id) DO UPDATE SET
      client_state = CASE WHEN pstate BETWEEN 1 AND 5 THEN pstate ELSE p.client_state END,
      description = EXCLUDED.description, allow_create_dr = EXCLUDED.allow_create_dr,
      allow_create_oil = EXCLUDED.allow_create_oil, update_email = EXCLUDED.update_email,
      allow_create_dd = EXCLUDED.allow_create_dd, allow_change_holder = EXCLUDED.allow_change_holder,
      allow_lost_card = EXCLUDED.allow_lost_card, allow_ch_onl_params = EXCLUDED.allow_ch_onl_params;
END
$$;

-- The group edit: a NULL argument leaves its property unchanged, so a call without a client id
-- changes nothing; the description "EmptyString" clears it; a state outside 1..5 is kept.
CREATE OR REPLACE FUNCTION jvr_utils__update_client_from_group(
  p_jvr_id integer, p_jvr_state integer, p_jvr_description varchar, p_jvr_allow_create_dr integer,
  p_jvr_allow_create_oil integer, p_jvr_update_email integer, p_allow_create_dd integer,
  p_allow_change_holder integer, p_allow_lost_card integer, p_allow_ch_onl_params integer,
  p_is_test_clients integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_jvr_id IS NULL THEN
    RETURN;
  END IF;
  PERFORM jvr_utils__check_client(p_jvr_id);
  INSERT INTO jvr_web_client_portal (client_web_id) VALUES (p_jvr_id) ON CONFLICT DO NOTHING;
  UPDATE jvr_web_client_portal SET
      client_state = CASE WHEN p_jvr_state BETWEEN 1 AND 5 THEN p_jvr_state ELSE client_state END,
      description = CASE WHEN p_jvr_description IS NULL THEN description
                         WHEN p_jvr_description = 'EmptyString' THEN NULL ELSE p_jvr_description END,
      allow_create_dr = coalesce(jvr_utils__flag(p_jvr_allow_create_dr), allow_create_dr),
      allow_create_oil = coalesce(jvr_utils__flag(p_jvr_allow_create_oil), allow_create_oil),
      update_email = coalesce(jvr_utils__flag(p_jvr_update_email), update_email),
      allow_create_dd = coalesce(jvr_utils__flag(p_allow_create_dd), allow_create_dd),
      allow_change_holder = coalesce(jvr_utils__flag(p_allow_change_holder), allow_change_holder),
      allow_lost_card = coalesce(jvr_utils__flag(p_allow_lost_card), allow_lost_card),
      allow_ch_onl_params = coalesce(jvr_utils__flag(p_allow_ch_onl_params), allow_ch_onl_params)
   WHERE client_web_id = p_jvr_id;
  IF p_is_test_clients = 1 THEN
    INSERT INTO jvr_web_test_clients (client_web_id) VALUES (p_jvr_id) ON CONFLICT DO NOTHING;
  ELSIF p_is_test_clients = 0 THEN
    DELETE FROM jvr_web_test_clients WHERE client_web_id = p_jvr_id;
  END IF;
END
$$;

-- Marks the client (p_wbl_id: its web id) as a test client, or clears the mark.
CREATE OR REPLACE FUNCTION jvr_utils__ins_web_test_clients(p_wbl_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_client(p_wbl_id);
  INSERT INTO jvr_web_test_clients (client_web_id) VALUES (p_wbl_id) ON CONFLICT DO NOTHING;
END
$$;

CREATE OR REPLACE FUNCTION jvr_utils__del_web_test_clients(p_wbl_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_client(p_wbl_id);
  DELETE FROM jvr_web_test_clients WHERE client_web_id = p_wbl_id;
END
$$;

-- Subscriptions of the session's clients.
CREATE OR REPLACE VIEW v_jvr_web_describes WITH (security_barrier) AS
  SELECT d.wbd_id, d.client_web_id AS wbc_id, k.date_of AS wbd_date_of, d.date_end AS wbd_date_end,
         d.wbd_comment
    FROM jvr_web_describe d
    JOIN jvr_web_client c ON c.client_web_id = d.client_web_id
    LEFT JOIN jvr_web_describe_created k ON k.wbd_id = d.wbd_id
   WHERE c.emitent_web_id IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a);

-- A new subscription ending at p_date_end (whole seconds); p_error 1 when the client has one with
-- that end already (nothing is stored), else 0.
CREATE OR REPLACE FUNCTION jvr_utils__create_describe(
  p_client_id integer, p_date_end timestamp, p_comment varchar, OUT p_error integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  v_end timestamp(0) := date_trunc('second', p_date_end);
  v_id  integer;
BEGIN
  IF p_date_end IS NULL THEN
    RAISE EXCEPTION 'the end date of the subscription is empty' USING ERRCODE = '23502';
  END IF;
  PERFORM jvr_utils__check_client(p_client_id);
  IF EXISTS (SELECT 1 FROM jvr_web_describe WHERE client_web_id = p_client_id AND date_end = v_end) THEN
    p_error := 1;
    RETURN;
  END IF;
  INSERT INTO jvr_web_describe (client_web_id, date_end, wbd_comment)
  VALUES (p_client_id, v_end, nullif(p_comment, ''))
  RETURNING wbd_id INTO v_id;
  INSERT INTO jvr_web_describe_created (wbd_id) VALUES (v_id);
  p_error := 0;
END
$$;

-- The subscription's client, checked against the session's emitents; P0002 when it does not exist.
CREATE OR REPLACE FUNCTION jvr_utils__check_describe(p_describe_id integer) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  v_client integer;
BEGIN
  SELECT client_web_id INTO v_client FROM jvr_web_describe WHERE wbd_id = p_describe_id;
  PERFORM jvr_utils__check_row('subscription', p_describe_id, 'client', v_client);
END
$$;

CREATE OR REPLACE FUNCTION jvr_utils__change_describe(p_describe_id integer, p_date_end timestamp, p_comment varchar)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_date_end IS NULL THEN
    RAISE EXCEPTION 'the end date of the subscription is empty' USING ERRCODE = '23502';
  END IF;
  PERFORM jvr_utils__check_describe(p_describe_id);
  UPDATE jvr_web_describe SET date_end = date_trunc('second', p_date_end), wbd_comment = nullif(p_comment, '')
   WHERE wbd_id = p_describe_id;
END
$$;

CREATE OR REPLACE FUNCTION jvr_utils__delete_describe(p_describe_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_describe(p_describe_id);
  DELETE FROM jvr_web_describe WHERE wbd_id = p_describe_id;
END
$$;

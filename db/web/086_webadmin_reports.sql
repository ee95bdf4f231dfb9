-- The sources of the administration program's Excel reports: the visits of each client in a period,
-- the number of clients per emitent that worked in the portal in a period, the logins with their
-- clients, and the portal owner's values for the reports' headers. All of them read the views of
-- the session's emitents (011_web_managers.sql), so a regional administrator sees only his own.
SET client_encoding = 'UTF8';
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

-- The visits of each client in the period: from the first moment of p_date_of_start up to the end
-- of the day of p_date_of_end (the whole day, whatever its time), by emitent and client name. The
-- emitent is its web id (the report's groups) and its caption as the emitent lists show it:
-- "[number, filial] name" (the name with its "\u" escapes).
DO $$
BEGIN
  -- An earlier form of the function answered no caption; its result cannot be replaced in place.
  IF EXISTS (SELECT 1 FROM pg_proc p
              WHERE p.oid = to_regprocedure('jvr_utils__get_count_web_clients_visits(timestamp, timestamp)')
                AND NOT 'emitent_caption' = ANY (p.proargnames)) THEN
    DROP FUNCTION jvr_utils__get_count_web_clients_visits(timestamp, timestamp);
  END IF;
END
$$;
CREATE OR REPLACE FUNCTION jvr_utils__get_count_web_clients_visits(
  p_date_of_start timestamp(0), p_date_of_end timestamp(0))
RETURNS TABLE (emitent integer, client_name varchar, last_visit_date timestamp(0), count_visits_on_period integer,
               emitent_caption varchar)
LANGUAGE sql STABLE AS $$
  SELECT c.wbc_emitent_id, c.wbc_name::varchar, max(j.visit_date), count(*)::integer,
         concat('[', e.emitent_number, ', ', coalesce(e.filial_number, 0), '] ', e.emitent_name)::varchar
    FROM v_jvr_web_visit_journals j
    JOIN v_jvr_web_clients c ON c.wbc_id = j.wbc_id
    JOIN v_jvr_emitent e ON e.emitent_id_web = c.wbc_emitent_id
   WHERE j.visit_date >= p_date_of_start
     AND j.visit_date < date_trunc('day', p_date_of_end) + interval '1 day'
   GROUP BY c.wbc_emitent_id, c.wbc_id, c.wbc_name, e.emitent_number, e.filial_number, e.emitent_name
   ORDER BY c.wbc_emitent_id, c.wbc_name, c.wbc_id
$$;

-- The number of clients of each emitent with a visit in the period (bounded as above), by name.
CREATE OR REPLACE FUNCTION jvr_utils__get_count_visits_by_emitent(
  p_date_of_start timestamp(0), p_date_of_end timestamp(0))
RETURNS TABLE (emitent varchar, clients_count integer)
LANGUAGE sql STABLE AS $$
  SELECT e.emitent_name::varchar, count(DISTINCT j.wbc_id)::integer
    FROM v_jvr_web_visit_journals j
    JOIN v_jvr_web_clients c ON c.wbc_id = j.wbc_id
    JOIN v_jvr_emitent e ON e.emitent_id_web = c.wbc_emitent_id
   WHERE j.visit_date >= p_date_of_start
     AND j.visit_date < date_trunc('day', p_date_of_end) + interval '1 day'
   GROUP BY e.emitent_id_web, e.emitent_name
   ORDER BY e.emitent_name, e.emitent_id_web
$$;

-- A value of the portal's owner for the reports (EMT_NAME its name, EMT_CONTACTS its contacts);
-- NULL when unset. Only the owner's parameters (EMT_...) are answered, never another one.
CREATE OR REPLACE FUNCTION jvr_utils__get_emitent_value(p_name varchar) RETURNS varchar
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT param_val::varchar FROM jvr_exchange_params
   WHERE param_name = substr(p_name, 1, 20) AND param_name LIKE 'EMT\_%'
$$;

-- The logins of the session's clients: the client's emitent, name and state (as the client list
-- shows it), the login, whether it is active, its card holder (none for the client's own login)
-- and the holder's access. The logins' own columns are read from their tables, inside this view's
-- barrier: a join of two barrier views is planned without the statistics of either.
CREATE OR REPLACE VIEW v_jvr_logins WITH (security_barrier) AS
  SELECT c.wbc_emitent_id AS emitent_id, c.wbc_id AS client_id, c.wbc_name AS client_name,
         c.wbc_client_state AS client_state, l.wbl_id AS login_id, l.wbl_login AS login,
         l.wbl_is_active::integer AS active_login, h.card_holder_name,
         CASE coalesce(l.stateholder, 0)
           WHEN 0 THEN 'ко всем картам и счетам клиента'
           WHEN 1 THEN 'только к своим картам и всем счетам клиента'
           WHEN 2 THEN 'только к своим картам'
         END::varchar(100) AS stateholdername
    FROM jvr_web_login l
    JOIN v_jvr_web_clients c ON c.wbc_id = l.client_web_id
    LEFT JOIN jvr_web_card_holder h ON h.card_holder_id = l.card_holder_id;

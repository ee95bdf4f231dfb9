-- The portal's requests as the requests viewer reads them, one view per kind (change_type 0
-- recharge, 1 debit, 2 limit change, 3 online card limits), of the session's emitents. send_yd 1: the
-- request went out in a web-out package (a package claimed it), as v_jvr_request_package, the one
-- place that tells a request's package, says. wbc_petrol_type_id 1 a firm, 0 a private person.
-- Texts are joined as Oracle joins them: a NULL part counts as empty.
SET client_encoding = 'UTF8';
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

-- Why the YD side refused a request.
CREATE TABLE IF NOT EXISTS jvr_web_cancel_cause (
  cancel_cause_id    integer      PRIMARY KEY,
  cancel_cause_name  varchar(255) NOT NULL
);

-- A client or a service as the viewer names it: "[number] name"; NULL when both are unknown.
CREATE OR REPLACE FUNCTION jvr_utils__numbered_name(p_number integer, p_name varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_number IS NOT NULL OR p_name IS NOT NULL THEN concat('[', p_number, '] ', p_name) END::varchar
$$;

CREATE OR REPLACE VIEW v_jvr_dr_request WITH (security_barrier) AS
  SELECT r.dr_request_id, c.emitent_web_id AS wbc_emitent_id, 0 AS change_type, 'ОП'::varchar AS change_type_str,
         jvr_utils__numbered_name(c.client_petrol_id, c.client_name) AS client_name,
         CASE WHEN c.client_petrol_type = 1 THEN 1 ELSE 0 END AS wbc_petrol_type_id, r.card_number,
         jvr_utils__numbered_name(r.service_id, s.service_name) AS service_name, r.amount, r.date_of,
         r.request_state_id, CASE WHEN rp.package_id IS NULL THEN 0 ELSE 1 END AS send_yd,
         cc.cancel_cause_name, r.date_begin, r.date_end
    FROM jvr_dr_request r
    LEFT JOIN v_jvr_request_package rp ON rp.request_table = 'jvr_dr_request' AND rp.request_id = r.dr_request_id
    JOIN jvr_web_client c ON c.client_web_id = r.client_web_id
    LEFT JOIN jvr_web_service s ON s.emitent_web_id = c.emitent_web_id AND s.service_petrol_id = r.service_id
    LEFT JOIN jvr_web_cancel_cause cc ON cc.cancel_cause_id = r.cancel_cause_id
   WHERE c.emitent_web_id IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a);

CREATE OR REPLACE VIEW v_jvr_dd_request WITH (security_barrier) AS
  SELECT r.dd_request_id, c.emitent_web_id AS wbc_emitent_id, 1 AS change_type, 'ОС'::varchar AS change_type_str,
         jvr_utils__numbered_name(c.client_petrol_id, c.client_name) AS client_name,
         CASE WHEN c.client_petrol_type = 1 THEN 1 ELSE 0 END AS wbc_petrol_type_id, r.card_number,
         jvr_utils__numbered_name(r.service_id, s.service_name) AS service_name, r.amount, r.date_of,
         r.request_state_id, CASE WHEN rp.package_id IS NULL THEN 0 ELSE 1 END AS send_yd,
         cc.cancel_cause_name, r.date_begin, r.date_end
    FROM jvr_dd_request r
    LEFT JOIN v_jvr_request_package rp ON rp.request_table = 'jvr_dd_request' AND rp.request_id = r.dd_request_id
    JOIN jvr_web_client c ON c.client_web_id = r.client_web_id
    LEFT JOIN jvr_web_service s ON s.emitent_web_id = c.emitent_web_id AND s.service_petrol_id = r.service_id
    LEFT JOIN jvr_web_cancel_cause cc ON cc.cancel_cause_id = r.cancel_cause_id
   WHERE c.emitent_web_id IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a);

CREATE OR REPLACE VIEW v_jvr_oil_request WITH (security_barrier) AS
  SELECT r.oil_request_id, c.emitent_web_id AS wbc_emitent_id, 2 AS change_type, 'ОИЛ'::varchar AS change_type_str,
         jvr_utils__numbered_name(c.client_petrol_id, c.client_name) AS client_name,
         CASE WHEN c.client_petrol_type = 1 THEN 1 ELSE 0 END AS wbc_petrol_type_id, r.card_number,
         jvr_utils__numbered_name(r.service_id, s.service_name) AS service_name, r.amount, r.date_of,
         r.request_state_id, CASE WHEN rp.package_id IS NULL THEN 0 ELSE 1 END AS send_yd,
         cc.cancel_cause_name, r.date_begin, r.date_end
    FROM jvr_oil_request r
    LEFT JOIN v_jvr_request_package rp ON rp.request_table = 'jvr_oil_request' AND rp.request_id = r.oil_request_id
    JOIN jvr_web_client c ON c.client_web_id = r.client_web_id
    LEFT JOIN jvr_web_service s ON s.emitent_web_id = c.emitent_web_id AND s.service_petrol_id = r.service_id
    LEFT JOIN jvr_web_cancel_cause cc ON cc.cancel_cause_id = r.cancel_cause_id
   WHERE c.emitent_web_id IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a);

-- limit_type_id as the exchange maps it to the YD side's limit types: 1 a sum of services (YD 1), 2 a
-- count of services (YD 0), 3 one service (YD 2, service_name).
CREATE OR REPLACE VIEW v_jvr_onl_limit_card_request WITH (security_barrier) AS
  SELECT r.request_id, c.emitent_web_id AS wbc_emitent_id, 3 AS change_type,
         'ИЛО карты'::varchar AS change_type_str,
         jvr_utils__numbered_name(c.client_petrol_id, c.client_name) AS client_name,
         CASE WHEN c.client_petrol_type = 1 THEN 1 ELSE 0 END AS wbc_petrol_type_id, r.card_num,
         r.limit_type_id, jvr_utils__numbered_name(r.service_id, s.service_name) AS service_name, r.daily_limit,
         r.weekly_limit, r.monthly_limit, r.date_of, r.request_state_id,
         CASE WHEN rp.package_id IS NULL THEN 0 ELSE 1 END AS send_yd, cc.cancel_cause_name
    FROM jvr_onl_limit_card_request r
    LEFT JOIN v_jvr_request_package rp ON rp.request_table = 'jvr_onl_limit_card_request' AND rp.request_id = r.request_id
    JOIN jvr_web_client c ON c.client_web_id = r.client_web_id
    LEFT JOIN jvr_web_service s ON s.emitent_web_id = c.emitent_web_id AND s.service_petrol_id = r.service_id
    LEFT JOIN jvr_web_cancel_cause cc ON cc.cancel_cause_id = r.cancel_cause_id
   WHERE c.emitent_web_id IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a);

INSERT INTO jvr_web_translation (text_key, lang_id, text_value) VALUES
  ('ОП', 9, 'RC'), ('ОС', 9, 'DB'), ('ОИЛ', 9, 'LC'), ('ИЛО карты', 9, 'OCL')
ON CONFLICT DO NOTHING;

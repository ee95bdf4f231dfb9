-- The requests that wait for the processing centre's decision, as the requests window lists
-- them: one view per kind, each with its client's and service's names (a request of a client or
-- service that the centre does not know is listed all the same, without the name).

CREATE OR REPLACE VIEW v_jvr_yd_dr_request AS
  SELECT r.request_id AS dr_request_id, r.client_id, r.client_type, c.cln_name AS client_name,
         r.card_number, r.service_id, s.srv_name AS service_name, r.amount, r.date_begin,
         r.date_end, r.request_state_id, r.cancel_cause_id, r.date_of, r.send_state, r.price
    FROM jvr_yd_payment_request r
    LEFT JOIN yd_client c ON c.cln_id = r.client_id
    LEFT JOIN yd_service s ON s.srv_id = r.service_id
   WHERE r.kind = 'DR';

CREATE OR REPLACE VIEW v_jvr_yd_dd_request AS
  SELECT r.request_id AS dd_request_id, r.client_id, r.client_type, c.cln_name AS client_name,
         r.card_number, r.service_id, s.srv_name AS service_name, r.amount, r.date_begin,
         r.date_end, r.request_state_id, r.cancel_cause_id, r.date_of, r.send_state, r.price
    FROM jvr_yd_payment_request r
    LEFT JOIN yd_client c ON c.cln_id = r.client_id
    LEFT JOIN yd_service s ON s.srv_id = r.service_id
   WHERE r.kind = 'DD';

CREATE OR REPLACE VIEW v_jvr_yd_oil_request AS
  SELECT r.oil_request_id, r.client_id, r.client_type, c.cln_name AS client_name, r.card_number,
         r.service_id, s.srv_name AS service_name, r.amount, r.date_begin, r.date_end,
         r.request_state_id, r.cancel_cause_id, r.date_of, r.current_limit, r.current_type,
         r.current_kind, r.current_services
    FROM jvr_yd_oil_request r
    LEFT JOIN yd_client c ON c.cln_id = r.client_id
    LEFT JOIN yd_service s ON s.srv_id = r.service_id;

CREATE OR REPLACE VIEW v_jvr_yd_ilo_card_request AS
  SELECT r.request_id, r.client_id, r.client_type, c.cln_name AS client_name, r.card_number,
         r.service_id, s.srv_name AS service_name, r.daily_limit, r.weekly_limit, r.monthly_limit,
         r.limit_type, r.request_state_id, r.cancel_cause_id, r.date_of, r.is_ind_limit
    FROM jvr_yd_ilo_card_request r
    LEFT JOIN yd_client c ON c.cln_id = r.client_id
    LEFT JOIN yd_service s ON s.srv_id = r.service_id;

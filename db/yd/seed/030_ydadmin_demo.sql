-- Demo data of the YD administration program: the demo clients' web states, a few requests of
-- every kind waiting for a decision or decided, and the parameters of the requests window. Every
-- seeded client stays in the export (no client in web state 1 is left unchosen).
SET client_encoding = 'UTF8';

UPDATE yd_client SET jvr_state = 4, note = 'Основной клиент' WHERE cln_id = 1001 AND jvr_state = 0;
UPDATE yd_client SET jvr_state = 1, export_to_jvr = 1 WHERE cln_id = 1002 AND jvr_state = 0;
UPDATE yd_client SET jvr_state = 2 WHERE cln_id = 2002 AND jvr_state = 0;

INSERT INTO jvr_yd_payment_request (kind, request_id, client_id, client_type, card_number, service_id, amount,
                                    date_of, request_state_id, cancel_cause_id, date_begin, date_end, price) VALUES
  ('DR', 501, 1001, 1, '7800000000000001', 1, 100, localtimestamp(0) - interval '2 days', 0, NULL, NULL, NULL, NULL),
  ('DR', 502, 1002, 2, '7800000000000002', 2, 40, localtimestamp(0) - interval '1 day', 0, NULL, NULL, NULL, NULL),
  ('DR', 503, 1001, 1, '7800000000000001', 1, 75, localtimestamp(0) - interval '5 days', 1, NULL,
   date_trunc('day', localtimestamp(0)) - interval '5 days', date_trunc('day', localtimestamp(0)) + interval '25 days', 52.35),
  ('DD', 601, 1001, 1, '7800000000000001', 1, 30, localtimestamp(0) - interval '3 days', 0, NULL, NULL, NULL, NULL),
  ('DD', 602, 1002, 2, '7800000000000002', 2, 10, localtimestamp(0) - interval '4 days', 2, 5, NULL, NULL, NULL)
ON CONFLICT DO NOTHING;

INSERT INTO jvr_yd_oil_request (oil_request_id, client_id, client_type, card_number, service_id, amount, date_of,
                                date_begin, current_limit, current_type, current_kind, request_state_id) VALUES
  (701, 1001, 1, '7800000000000001', 1, 300, localtimestamp(0) - interval '1 day',
   date_trunc('day', localtimestamp(0)) + interval '1 day', 200, 1, 0, 0),
  (702, 1002, 2, '7800000000000002', 2, 50, localtimestamp(0) - interval '2 days', NULL, 20, 1, 0, 0)
ON CONFLICT DO NOTHING;

INSERT INTO jvr_yd_ilo_card_request (request_id, client_id, client_type, card_number, service_id, daily_limit,
                                     weekly_limit, monthly_limit, limit_type, date_of, is_ind_limit) VALUES
  (801, 1001, 1, '7800000000000001', 1, 100, 500, 2000, 2, localtimestamp(0) - interval '1 day', 1)
ON CONFLICT DO NOTHING;

INSERT INTO jvr_yd_dr_params (dr_param_name, dr_param_value) VALUES
  ('DR_PERIOD_DAYS', 30), ('DR_PRICE', 0), ('DR_AUTO_CONFIRM', 0), ('DR_SHOW_SETTINGS', 0),
  ('OIL_PERIOD_DAYS', 30), ('OIL_AUTO_CONFIRM', 0)
ON CONFLICT DO NOTHING;

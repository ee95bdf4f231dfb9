-- Demo data of the processing centre for the YD-to-web export: one own issuer with a few clients
-- of both sources, their cards, purses, accounts, transactions, limits, coupons and answers.
-- Loaded only by scripts/seed-yd.sh (tests and the demo job), never by the schema installer.
SET client_encoding = 'UTF8';

INSERT INTO yd_emitent (emt_id, fll_id, emt_name, emt_active, emt_firm_id, is_own) VALUES
  (12345, 1, 'ООО "Топливная карта"', 1, 501, true),
  (12346, 2, 'Partner Fuel', 1, 502, false)
ON CONFLICT DO NOTHING;

INSERT INTO yd_centre_params (id, active_discount, ad_calc_month_count, has_rfid)
VALUES (1, 1, 3, 1) ON CONFLICT DO NOTHING;

INSERT INTO yd_emitent_config (code, value) VALUES
  ('MAX_CARDS', '50'), ('CURRENCY', 'RUB') ON CONFLICT DO NOTHING;

INSERT INTO yd_service (srv_id, srv_name, srv_mes, srv_active, srv_is_currency) VALUES
  (1, 'АИ-92', 'л', 1, 0), (2, 'АИ-95', 'л', 1, 0), (3, 'Дизельное топливо', 'л', 1, 0),
  (100, 'Рубли', 'руб', 1, 1)
ON CONFLICT DO NOTHING;

INSERT INTO yd_pos (pos_emitent, pos_filial, pos_number, pos_name, pos_address) VALUES
  (12345, 1, 7, 'АЗС №7', 'Москва, ул. Ленина, 1'),
  (12345, 1, 8, 'АЗС №8', 'Тверь, пр. Мира, 22')
ON CONFLICT DO NOTHING;

INSERT INTO yd_pos_price (pos_id, service_id, price_num, term_price, price_start_date, status) VALUES
  (7, 1, 1, 52.3500, '2026-03-05 00:00:00', 1),
  (7, 2, 1, 57.1000, '2026-03-05 00:00:00', 1)
ON CONFLICT DO NOTHING;

INSERT INTO yd_client (cln_id, source, cln_type, cln_name, name_for_report, e_mail, max_gr_card_num,
                       phone, fax, onl_client_id, inn, kpp, address, contract_date, contract_num,
                       client_tarif, birth, sex) VALUES
  (1001, 1, 1, 'ООО "Ромашка"', 'Ромашка', 'office@romashka.example', '7800000000000001',
   '+7 495 000-00-01', '+7 495 000-00-02', 'ONL-1001', '7701000001', '770101001',
   'Москва, ул. Садовая, 5', '2025-01-15 00:00:00', 'Д-15/25', 10, NULL, NULL),
  (1002, 1, 2, 'Иванов Иван Иванович', NULL, 'ivanov@example.org', '7800000000000002',
   '+7 916 000-00-03', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (2001, 2, 1, 'Loyalty Firm', NULL, 'firm@loyal.example', NULL, NULL, NULL, NULL, NULL, NULL,
   'Тула', NULL, NULL, NULL, NULL, NULL),
  (2002, 2, 2, 'Петрова Анна', NULL, 'anna@example.org', NULL, '+7 903 000-00-04', NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, '1990-06-01 00:00:00', 'F')
ON CONFLICT DO NOTHING;

INSERT INTO yd_card (crd_graphnum, client_id, crd_state, crd_holder, prs_bns_exist, max_consumption,
                     petroltank, tqn_type, current_bonus, expiry_date) VALUES
  ('7800000000000001', 1001, 1, 'Водитель Петров', 0, 200, 60, NULL, NULL, NULL),
  ('7800000000000002', 1002, 1, 'Иванов И.И.', 1, NULL, NULL, NULL, NULL, NULL),
  ('7900000000000001', 2001, 1, NULL, 0, NULL, NULL, 1, 120.5, NULL),
  ('7900000000000002', 2002, 1, 'Петрова А.', 0, NULL, NULL, 2, 10, '2027-12-31 00:00:00')
ON CONFLICT DO NOTHING;

INSERT INTO yd_purse (card_num, srv_id, prs_balance, prs_quota) VALUES
  ('7800000000000001', 1, 150.5, 1000), ('7800000000000002', 2, 20, 0)
ON CONFLICT DO NOTHING;

INSERT INTO yd_account (client_id, srv_id, balance, dl_inform_barrier, vc_sum) VALUES
  (1001, 100, 25000.75, 1000, NULL), (1002, 100, 1200, 100, 50)
ON CONFLICT DO NOTHING;

INSERT INTO yd_mifare (mifare_num, mifare_serial_num, client_id, card_num, days, vehicle_name,
                       vehicle_number) VALUES
  ('M-0001', 'S-0001', 1001, '7800000000000001', '1111100', 'КАМАЗ', 'А001АА77'),
  ('M-0002', 'S-0002', 1001, NULL, '1111111', 'ГАЗель', 'В002ВВ77')
ON CONFLICT DO NOTHING;

INSERT INTO yd_transaction (trn_guid, card_num, emt_pos, fil_pos, pos_num, term_num, dateof, srv_id,
                            amount, cost_on_pos, cost_client, price_on_pos, price_client,
                            schema_num, trn_type, acc_comment, discount_percent, trn_bonus) VALUES
  ('{7A1E0C52-0001-4000-8000-000000000001}', '7800000000000001', 12345, 1, 7, 1,
   '2026-03-06 10:15:00', 1, 40, 2094, 2094, 52.35, 52.35, 1, 1, 'Заправка', NULL, NULL),
  ('{7A1E0C52-0002-4000-8000-000000000002}', '7800000000000002', 12345, 1, 8, 2,
   '2026-03-06 11:00:00', 2, 30, 1713, 1713, 57.1, 57.1, NULL, 1, NULL, NULL, NULL),
  ('{7A1E0C52-0003-4000-8000-000000000003}', '7900000000000002', 12345, 1, 7, 1,
   '2026-03-06 12:30:00', 1, 20, 1047, 1000, 52.35, 50, NULL, 1, NULL, 4.5, 12)
ON CONFLICT DO NOTHING;

INSERT INTO yd_trn_goods (line_guid, guid_139, gdscode, gdsname, amount, price) VALUES
  ('{7A1E0C52-0101-4000-8000-000000000101}', '{7A1E0C52-0001-4000-8000-000000000001}', 'G-1',
   'Омыватель', 1, 250),
  ('{7A1E0C52-0103-4000-8000-000000000103}', '{7A1E0C52-0003-4000-8000-000000000003}', 'G-2',
   'Кофе', 2, 120)
ON CONFLICT DO NOTHING;

INSERT INTO yd_onl_limit (customers_id, services_id, kind_limit, limit_type, daily_limit,
                          weekly_limit, monthly_limit, receive_vc) VALUES
  ('ONL-1001', 1, 1, 2, 100, 500, 2000, 1) ON CONFLICT DO NOTHING;

INSERT INTO yd_onl_card (cardnum, onl_client, schedule, platenum) VALUES
  ('7800000000000001', 'ONL-1001', '1111100', 'А001АА77') ON CONFLICT DO NOTHING;

INSERT INTO yd_onl_card_limit (card_num, services_id, kind_limit, limit_type, daily_limit,
                               ind_limit) VALUES
  ('7800000000000001', 1, 0, 1, 60, 1) ON CONFLICT DO NOTHING;

INSERT INTO yd_tarif (data_id, id_bazovoi_gr_tarifov) VALUES (10, NULL) ON CONFLICT DO NOTHING;
INSERT INTO yd_tarif_rate (tarif_id, service_id, start_date, tzena) VALUES
  (10, 1, '2026-03-01 00:00:00', 51.9) ON CONFLICT DO NOTHING;
INSERT INTO yd_tarif_discount (tarif_id, service_id, scidka, discount_type_id) VALUES
  (10, 2, 1.5, 1) ON CONFLICT DO NOTHING;

INSERT INTO yd_coupon_limit (customers_id, services_id, kind_limit, limit_type, daily_limit) VALUES
  ('ONL-1001', 1, 0, 0, 5000) ON CONFLICT DO NOTHING;
INSERT INTO yd_coupon (vc_id, vc_group_id, vc_number_view, vc_state_id, date_create, date_service,
                       price, card_num_vc) VALUES
  ('{5C0D0000-0001-4000-8000-000000000001}', '{5C0D0000-0000-4000-8000-000000000000}', '0001', 1,
   '2026-03-04 09:00:00', NULL, 500, '7800000000000001')
ON CONFLICT DO NOTHING;
INSERT INTO yd_coupon_setting (customers_id, receive_vc, vc_fp, code_table_num, code_count) VALUES
  ('ONL-1001', 1, 1, 1, 40) ON CONFLICT DO NOTHING;

-- A confirmed recharge without a cancel cause, a refused debit, an answered limit change.
INSERT INTO yd_request_result (kind, request_id, request_state_id, cancel_cause_id, date_begin,
                               date_end, group_id, id_in_group, price, date_of_answer, guid) VALUES
  ('DR', 501, 2, NULL, '2026-03-01 00:00:00', NULL, 7, 1, 52.35, '2026-03-06 09:00:00', NULL),
  ('DD', 601, 3, 4, '2026-03-01 00:00:00', '2026-03-31 00:00:00', 8, 1, NULL,
   '2026-03-06 09:05:00', NULL),
  ('OIL', 701, 2, NULL, NULL, NULL, NULL, NULL, NULL, '2026-03-06 09:10:00',
   '{0E1D0000-0001-4000-8000-000000000001}'),
  ('ONL_LIM', 801, 2, NULL, NULL, NULL, NULL, NULL, NULL, '2026-03-06 09:15:00', NULL),
  ('COUPON', 901, 2, NULL, NULL, NULL, NULL, NULL, NULL, '2026-03-06 09:20:00', NULL)
ON CONFLICT DO NOTHING;

INSERT INTO yd_in_package_receipt (package_id, datetime_last_receipt, count_receipt, state) VALUES
  ('{A0B0C0D0-0001-4000-8000-000000000001}', '2026-03-06 08:00:00', 1, 1) ON CONFLICT DO NOTHING;

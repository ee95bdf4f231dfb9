-- Demo data of the web administration program: three emitents (the second with a filial), their
-- web clients with the portal's settings, card holders, logins (one locked), subscriptions, visit
-- journals over the last days, service points, two regional administrators and the portal's
-- parameters. Ids from 9701 (emitents) and 970001 (clients, logins, holders) stay clear of what the
-- import numbers. Loading it again adds nothing.
-- The demo managers' passwords: "North-2026" (Северный регион), "South-2026" (Южный регион).
SET client_encoding = 'UTF8';

INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner,
                         emitent_name, isvisible, sharing_folder, emit_type_change, emit_email) VALUES
  (9701, 9701, 0, 9701, 0, 'Демо-эмитент "Север"', 1, '/var/tmp/jvr-demo/sharing-9701', 0, NULL),
  (9702, 9702, 0, 9702, 0, 'Демо-эмитент "Юг"', 1, NULL, 1, 'south@demo.invalid'),
  (9703, 9702, 1, 9702, 0, 'Демо-эмитент "Юг", филиал 1', 0, NULL, 1, 'south@demo.invalid')
ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_emitent_data (emitent_web_id, has_active_discount, ad_calc_month_count, has_rfid)
VALUES (9701, 1, 3, 0), (9702, 0, 0, 0) ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_pos (emitent_web_id_owner, emitent_id_owner, filial_num_owner, emitent_petrol_id,
                         filial_petrol_id, pos_number, pos_name, pos_address) VALUES
  (9701, 9701, 0, 9701, 0, 1, 'АЗС № 1 "Северная"', 'г. Архангельск, ул. Ленина, 1'),
  (9701, 9701, 0, 9701, 0, 2, 'АЗС № 2 "Порт"', 'г. Архангельск, Морская наб., 12'),
  (9702, 9702, 0, 9702, 0, 1, 'АЗС № 1 "Южная"', 'г. Краснодар, ул. Красная, 5'),
  (9702, 9702, 0, 9702, 1, 7, 'АЗС № 7 "Трасса"', 'М-4, 1350 км')
ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_client (client_web_id, emitent_web_id, client_petrol_id, client_petrol_type, is_tqn,
                            client_name, name_for_report, email, manager_email, in_bl) VALUES
  (970001, 9701, 501, 1, 0, 'ООО "Северный путь"', 'Северный путь', 'office@north-way.demo.invalid',
   'manager@demo.invalid', 0),
  (970002, 9701, 502, 2, 0, 'Иванов Иван Иванович', NULL, 'ivanov@demo.invalid', NULL, 0),
  (970003, 9701, 503, 1, 1, 'ООО "Лояльность"', NULL, NULL, NULL, 0),
  (970004, 9702, 601, 1, 0, 'АО "Южный транзит"', 'Южный транзит', 'info@south-transit.demo.invalid',
   'manager@demo.invalid', 1),
  (970005, 9702, 602, 2, 0, 'Петрова Анна Сергеевна', NULL, 'petrova@demo.invalid; anna@demo.invalid', NULL, 0),
  (970006, 9703, 611, 1, 0, 'ИП Сидоров', NULL, 'sidorov@demo.invalid', NULL, 0)
ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_card (card_num, client_web_id, emitent_web_id, card_state, card_holder, bonus_exists) VALUES
  ('7897010000000011', 970001, 9701, 1, 'Водитель Петров', 0),
  ('7897010000000012', 970001, 9701, 1, 'Водитель Смирнов', 0),
  ('7897010000000021', 970002, 9701, 1, 'Иванов Иван Иванович', 1),
  ('7897020000000041', 970004, 9702, 1, 'Экспедитор Козлов', 0)
ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_client_portal (client_web_id, client_state, description, allow_create_dr, allow_create_dd,
                                   allow_create_oil, allow_ch_onl_params, allow_change_holder, allow_lost_card,
                                   update_email) VALUES
  (970001, 4, E'Основной клиент эмитента.\r\nДоговор продлён до конца года.', 1, 1, 1, 0, 1, 1, 1),
  (970002, 3, NULL, 1, 0, 0, 0, 0, 1, 1),
  (970004, 5, 'Заблокирован за долг', 0, 0, 0, 0, 0, 0, 0)
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_test_clients (client_web_id) VALUES (970006) ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_card_holder (card_holder_id, client_web_id, card_holder_name) VALUES
  (970001, 970001, 'Водитель Петров'),
  (970002, 970001, 'Водитель Смирнов'),
  (970003, 970004, 'Экспедитор Козлов')
ON CONFLICT DO NOTHING;

-- "north": the default password (client id followed by the login); "petrov": the login as password;
-- "south": a password the database cannot tell; "kozlov": temporary.
INSERT INTO jvr_web_login (wbl_id, client_web_id, card_holder_id, wbl_login, wbl_password_md5, wbl_temp_password,
                           wbl_is_active, wbl_is_journalising, stateholder, wbl_email) VALUES
  (970001, 970001, NULL, 'north', upper(md5('970001north')), 0, 1, 1, 0, NULL),
  (970002, 970001, 970001, 'petrov', upper(md5('petrov')), 0, 1, 1, 2, 'petrov@demo.invalid'),
  (970003, 970004, NULL, 'south', upper(md5('Sx7-not-told')), 0, 1, 1, 0, NULL),
  (970004, 970004, 970003, 'kozlov', upper(md5('970004kozlov')), 1, 1, 0, 1, NULL),
  (970005, 970002, NULL, 'ivanov', upper(md5('970002ivanov')), 0, 0, 1, 0, NULL)
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_login_lock (wbl_id, wrong_pass_count, is_locked, locked_date)
VALUES (970002, 5, 1, localtimestamp(0) - interval '1 day') ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_describe (client_web_id, date_end, wbd_comment)
SELECT c, date_trunc('day', localtimestamp(0)) + d, t
  FROM (VALUES (970001, interval '30 days', 'Годовая подписка'), (970001, interval '-10 days', 'Пробный период'),
               (970004, interval '5 days', NULL)) v(c, d, t)
 WHERE NOT EXISTS (SELECT 1 FROM jvr_web_describe x WHERE x.client_web_id = v.c);
INSERT INTO jvr_web_describe_created (wbd_id, date_of)
SELECT d.wbd_id, d.date_end - interval '40 days' FROM jvr_web_describe d
 WHERE d.client_web_id IN (970001, 970004)
ON CONFLICT DO NOTHING;

-- Visits of the last five days on both emitents.
INSERT INTO jvr_web_visit_journal (wbl_id, visit_date, operation_type, operation_name, card_number,
                                   new_holder_name, service_name, amount, request_id)
SELECT v.l, date_trunc('minute', localtimestamp(0)) - v.ago, v.t, v.n, v.card, v.holder, v.service, v.amount, v.req
  FROM (VALUES
    (970001, interval '4 days 3 hours', 1, 'Вход в систему', NULL, NULL, NULL, NULL::numeric, NULL::integer),
    (970001, interval '4 days 2 hours', 5, 'Заявка на пополнение', NULL, NULL, 'ДТ', 15000.00, 5501),
    (970001, interval '3 days 5 hours', 1, 'Вход в систему', NULL, NULL, NULL, NULL, NULL),
    (970001, interval '3 days 4 hours', 3, 'Смена держателя карты', '7897010000000012', 'Водитель Смирнов',
     NULL, NULL, NULL),
    (970002, interval '2 days 1 hour', 1, 'Вход в систему', NULL, NULL, NULL, NULL, NULL),
    (970002, interval '2 days', 4, 'Утеря карты', '7897010000000011', NULL, NULL, NULL, NULL),
    (970001, interval '1 day', 7, 'Заявка на изменение лимита', '7897010000000011', NULL, 'АИ-95', 300, 5701),
    (970003, interval '3 days', 1, 'Вход в систему', NULL, NULL, NULL, NULL, NULL),
    (970003, interval '2 days 6 hours', 6, 'Заявка на списание', NULL, NULL, 'АИ-92', 2500.5, 5601),
    (970004, interval '6 hours', 1, 'Вход в систему', NULL, NULL, NULL, NULL, NULL),
    (970004, interval '5 hours', 9, 'Смена пароля', NULL, NULL, NULL, NULL, NULL)
  ) v(l, ago, t, n, card, holder, service, amount, req)
 WHERE NOT EXISTS (SELECT 1 FROM jvr_web_visit_journal j WHERE j.wbl_id = v.l);

INSERT INTO jvr_web_manager (manager_id, manager_name, password_hash) VALUES
  (9701, 'Северный регион', jvr_utils__manager_password_hash('North-2026')),
  (9702, 'Южный регион', jvr_utils__manager_password_hash('South-2026'))
ON CONFLICT (manager_id) DO UPDATE SET password_hash = EXCLUDED.password_hash
  WHERE jvr_web_manager.password_hash LIKE '$2a$08$%';  -- digests an earlier seed made at cost 8
INSERT INTO jvr_web_manager_emitent (manager_id, emitent_id_web) VALUES (9701, 9701), (9702, 9702), (9702, 9703)
ON CONFLICT DO NOTHING;

-- The portal's parameters the main window reads; values set already are kept.
INSERT INTO jvr_exchange_params (param_name, param_val) VALUES
  ('TYPE_BLOCK_DESCRIBE', '0'), ('SHOW_REPORT_NAME', '0'), ('ADV_PASS_SECUR', '1'), ('LANG_ID', '25'),
  ('CAN_DR_ON_WEB', '1'), ('CAN_DD_ON_WEB', '1'), ('CAN_OIL_ON_WEB', '1'), ('CAN_CH_ONL_PARAMS', '1'),
  ('CAN_CHANGE_HOLDER', '1'), ('CAN_LOST_CARD', '1'), ('USE_TRNTYPE_GROUP', '0'), ('USE_SCHEME_FOR_WEB', '0'),
  ('USE_TERMS_FOR_WEB', '0')
ON CONFLICT DO NOTHING;

-- Demo data of the administration program's other windows, on the emitents and clients of
-- 010_webadmin_demo.sql: services with greatest limits, transaction types and groups, the portal's
-- help items, terms and schemes with their web names, feedback types, messages and letter
-- templates, news and subscriber groups, requests of every kind and state, journal events, bonus
-- ranges and coupons old enough to archive. Loading it again adds nothing.
SET client_encoding = 'UTF8';

INSERT INTO jvr_web_service (emitent_web_id, service_petrol_id, service_name, service_unit, is_active, is_currency,
                             max_day_limit, max_week_limit, max_month_limit) VALUES
  (9701, 1, 'Деньги', 'руб.', 1, 1, 50000, 200000, 700000),
  (9701, 2, 'ДТ', 'л', 1, 0, 500, 2500, 9000),
  (9701, 3, 'АИ-95', 'л', 1, 0, NULL, NULL, NULL),
  (9702, 1, 'Деньги', 'руб.', 1, 1, 30000, 100000, 350000),
  (9702, 4, 'АИ-92', 'л', 1, 0, 300, 1500, 5000)
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_client_max_limit (client_web_id, service_id_web, max_day_limit, max_week_limit, max_month_limit)
SELECT 970001, s.service_id_web, 800, NULL, 12000 FROM jvr_web_service s
 WHERE s.emitent_web_id = 9701 AND s.service_petrol_id = 2
ON CONFLICT DO NOTHING;

UPDATE jvr_web_pos SET isupdate = 0 WHERE emitent_web_id_owner = 9702 AND pos_number = 7;
UPDATE jvr_web_pos SET isvisible = 0 WHERE emitent_web_id_owner = 9701 AND pos_number = 2;

INSERT INTO jvr_web_trntype (trntype_number, trntype_name, mark) VALUES
  (1, 'Обслуживание', 0), (2, 'Пополнение', 1), (3, 'Списание', 0), (4, 'Возврат', 1), (5, 'Бонус', 1)
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_trntype_visible (emitent_web_id, trntype_number, isvisible) VALUES (9701, 5, 0)
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_trntype_group (group_id, group_name) VALUES (9701, 'Расход'), (9702, 'Приход')
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_trntype_in_group (trntype_number, group_id) VALUES (1, 9701), (3, 9701), (2, 9702)
ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_term (term_id, term_shortname) VALUES (1, 'Баланс'), (2, 'Лимит'), (3, 'Овердрафт')
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_schema (schema_number, schema_type, schema_shortname) VALUES
  (1, 1, 'Кошелёк'), (5, 2, 'Лимитная'), (7, 2, 'Талонная')
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_phrase (type_id, id, lang_id, phrase)
SELECT 1, t.term_id, l.lng_id, CASE WHEN l.lng_id = 9 THEN 'Term ' || t.term_id ELSE t.term_shortname END
  FROM jvr_web_term t CROSS JOIN jvr_web_lang l
UNION ALL
SELECT 2, s.schema_type * 100 + s.schema_number, l.lng_id,
       CASE WHEN l.lng_id = 9 THEN 'Scheme ' || s.schema_number ELSE s.schema_shortname END
  FROM jvr_web_schema s CROSS JOIN jvr_web_lang l
UNION ALL
SELECT 3, g.group_id, 9, CASE g.group_id WHEN 9701 THEN 'Spending' ELSE 'Income' END
  FROM jvr_web_trntype_group g WHERE g.group_id IN (9701, 9702)
ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_help (jvr_help_id, jvr_help_lang_id, jvr_help_name, jvr_help_desc, jvr_help_type) VALUES
  (1, 25, 'Вход в систему', 'Введите логин и пароль, выданные эмитентом.', '111'),
  (2, 25, 'Отчёты', 'Отчёты по картам и транзакциям за выбранный период.', '110'),
  (3, 25, 'Бонусы', 'Начисление и списание бонусов клуба.', '001'),
  (1, 9, 'Sign-in', 'Enter the login and the password your issuer gave you.', '111'),
  (10000, 25, 'Контакты поддержки', 'Телефон: 8-800-000-00-00', '100')
ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_feedback_type (type_id, type_name) VALUES (9701, 'Вопрос'), (9702, 'Жалоба'), (9703, 'Предложение')
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_phrase (type_id, id, lang_id, phrase) VALUES (4, 9701, 9, 'Question'), (4, 9702, 9, 'Complaint')
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_feedback_msg (message_num, message_date, type_id, wbl_id, login_name, ip_client, name_client,
                                  email_client, email_admin, text_msg)
SELECT v.n, date_trunc('minute', localtimestamp(0)) - v.ago, v.t, v.l, v.login, '192.0.2.' || v.n % 250, v.name,
       v.mail, 'support@demo.invalid', v.txt
  FROM (VALUES
    (970001, interval '2 days', 9701, 970001, 'north', 'ООО "Северный путь"', 'office@north-way.demo.invalid',
     'Как изменить лимит карты?'),
    (970002, interval '1 day', 9702, 970003, 'south', 'АО "Южный транзит"', 'info@south-transit.demo.invalid',
     E'Не проходит оплата на АЗС № 7.\r\nПросим разобраться.'),
    (970003, interval '40 days', 9703, 970002, 'petrov', 'Водитель Петров', 'petrov@demo.invalid',
     'Добавьте карту на сайте.')) v(n, ago, t, l, login, name, mail, txt)
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_feedback_template (template_id, lang_id, template_header, template_message) VALUES
  (1, 25, convert_to('Обращение № %1$s', 'UTF8'),
   convert_to(E'Клиент %2$s (%6$s) пишет:\n%4$s\nТип: %5$s', 'UTF8')),
  (2, 25, convert_to('Временный пароль', 'UTF8'), convert_to(E'Логин: %1$s\nПароль: %2$s', 'UTF8')),
  (3, 25, convert_to('Восстановление доступа', 'UTF8'), convert_to('Перейдите по ссылке: %4$s', 'UTF8')),
  (1, 9, convert_to('Message No. %1$s', 'UTF8'), convert_to(E'Client %2$s (%6$s) writes:\n%4$s', 'UTF8'))
ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_news (news_id, headline_news, date_news, body_news, cardholder_visibility) VALUES
  (9701, 'Новые цены на топливо', date_trunc('day', localtimestamp(0)) - interval '3 days',
   'С понедельника действуют новые цены на АИ-95.', 1),
  (9702, 'Caf\u00E9 на АЗС № 1', date_trunc('day', localtimestamp(0)) - interval '1 day',
   'Открыто кафе. Кофе — 150 € не стоит!', 0)
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_news_group (group_id, name_group) VALUES (9701, 'Все клиенты севера'), (9702, 'Юр. лица')
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_news_in_group (news_id, group_id) VALUES (9701, 9701), (9701, 9702), (9702, 9701)
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_news_group_emitent (group_id, emitent_id_web) VALUES (9701, 9701) ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_news_group_client (group_id, client_web_id) VALUES (9702, 970001), (9702, 970004)
ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_cancel_cause (cancel_cause_id, cancel_cause_name) VALUES
  (1, 'Недостаточно средств'), (2, 'Карта заблокирована'), (3, 'Неверные данные заявки')
ON CONFLICT DO NOTHING;
-- Requests of every kind and state. Those past state 0 went out: a package of their emitent claims
-- every request of the emitent not yet in a package, so they are filed first; the created ones
-- (state 0) come after the packages and wait for the next one.
INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_web_id, card_number, service_id, amount, date_of,
                            request_state_id, cancel_cause_id, date_begin, date_end)
SELECT 970100 + s, 9701, 970001, '7897010000000011', 2, 100 * (s + 1), localtimestamp(0) - s * interval '1 day',
       s, CASE WHEN s IN (4, 6) THEN 1 END, date_trunc('day', localtimestamp(0)),
       date_trunc('day', localtimestamp(0)) + interval '30 days'
  FROM generate_series(1, 6) s
ON CONFLICT DO NOTHING;
INSERT INTO jvr_dd_request (dd_request_id, emitent_web_id, client_web_id, card_number, service_id, amount, date_of,
                            request_state_id, cancel_cause_id)
SELECT 970200 + s, 9701, 970002, '7897010000000021', 1, 1000 + s, localtimestamp(0) - s * interval '1 day', s,
       CASE WHEN s = 4 THEN 2 END
  FROM generate_series(1, 6) s
ON CONFLICT DO NOTHING;
INSERT INTO jvr_oil_request (oil_request_id, emitent_web_id, client_web_id, card_number, request_state_id,
                             amount, service_id, date_of, date_begin, date_end) VALUES
  (970301, 9701, 970001, '7897010000000012', 3, 250, 3, localtimestamp(0) - interval '2 days',
   date_trunc('day', localtimestamp(0)), date_trunc('day', localtimestamp(0)) + interval '7 days')
ON CONFLICT DO NOTHING;
INSERT INTO jvr_onl_limit_card_request (request_id, emitent_web_id, client_web_id, card_num, request_state_id,
                                        limit_type_id, service_id, daily_limit, weekly_limit, monthly_limit,
                                        date_of) VALUES
  (970402, 9701, 970001, '7897010000000012', 4, 2, NULL, 5000, NULL, 60000, localtimestamp(0) - interval '1 day'),
  (970403, 9702, 970004, '7897020000000041', 3, 3, 4, 100, 500, 2000, localtimestamp(0) - interval '2 days')
ON CONFLICT DO NOTHING;
SELECT jvr_utils__add_entries_to_package(p.package_id, p.emitent, localtimestamp(0) - interval '1 hour')
  FROM (VALUES ('{00000000-9701-4000-8000-000000000001}', 9701),
               ('{00000000-9702-4000-8000-000000000001}', 9702)) p(package_id, emitent)
 WHERE NOT EXISTS (SELECT 1 FROM jvr_web_out_package o WHERE o.package_id = p.package_id);
INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_web_id, card_number, service_id, amount, date_of,
                            request_state_id)
VALUES (970100, 9701, 970001, '7897010000000011', 2, 100, localtimestamp(0), 0)
ON CONFLICT DO NOTHING;
INSERT INTO jvr_dd_request (dd_request_id, emitent_web_id, client_web_id, card_number, service_id, amount, date_of,
                            request_state_id)
VALUES (970200, 9701, 970002, '7897010000000021', 1, 1000, localtimestamp(0), 0)
ON CONFLICT DO NOTHING;
INSERT INTO jvr_onl_limit_card_request (request_id, emitent_web_id, client_web_id, card_num, request_state_id,
                                        limit_type_id, service_id, daily_limit, weekly_limit, monthly_limit,
                                        date_of) VALUES
  (970401, 9701, 970001, '7897010000000011', 0, 1, NULL, 3, 10, 30, localtimestamp(0) - interval '3 hours')
ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_events_journal (journal_id, event_type_id, event_type_name, journal_date, user_name, param_name,
                                    param_value_before, param_value_after, object_name, emitent_id, filial_id, cln_type,
                                    owner_name) VALUES
  (970001, 2, 'Изменение клиента', localtimestamp(0) - interval '2 days', 'jvr_user', 'E-mail',
   'old@north-way.demo.invalid', 'office@north-way.demo.invalid', '501', 9701, 0, 1, 'ООО "Северный путь"'),
  (970002, 2, 'Изменение клиента', localtimestamp(0) - interval '1 day', 'wge_sfehxqn', 'Описание', NULL,
   'Заблокирован за долг', '601', 9702, 0, 1, 'АО "Южный транзит"')
ON CONFLICT DO NOTHING;

-- New rows number after the demo's own ids.
SELECT setval(pg_get_serial_sequence(t, c), greatest(coalesce(m, 0), 1))
  FROM (VALUES ('jvr_web_trntype_group', 'group_id', (SELECT max(group_id) FROM jvr_web_trntype_group)),
               ('jvr_web_feedback_type', 'type_id', (SELECT max(type_id) FROM jvr_web_feedback_type)),
               ('jvr_web_feedback_msg', 'message_num', (SELECT max(message_num) FROM jvr_web_feedback_msg)),
               ('jvr_web_news', 'news_id', (SELECT max(news_id) FROM jvr_web_news)),
               ('jvr_web_news_group', 'group_id', (SELECT max(group_id) FROM jvr_web_news_group)),
               ('jvr_web_events_journal', 'journal_id', (SELECT max(journal_id) FROM jvr_web_events_journal)),
               ('jvr_web_manager', 'manager_id', (SELECT max(manager_id) FROM jvr_web_manager))) v(t, c, m);

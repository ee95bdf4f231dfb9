-- The bench's large data of JVRAdmin's lists (bench/README.md), loaded by the web database's owner
-- over the demo data. Emitent 9881, given to manager 9701, and the other regions' emitents beside it
-- (9882, and with -v others=<n> the n emitents from 9882 on, at most 18) have each 10,000 clients
-- with two card holders, two contracts, two logins and ten visits each; 200 points, 10,000 journal
-- events over half a year, 2,500 feedback messages over a year and 10,000 recharge requests; a news
-- group of the emitent and 1,000 of its clients with 1,000 news items. Manager 9701 has 200 news
-- items of his own, in no group. Loaded again, it takes the place of the earlier load;
-- bench/web_lists_clean.sql removes it.
\ir web_lists_clean.sql
SET client_encoding = 'UTF8';
SET search_path = jvr_exch, oracle, public;
\if :{?others}
\else
\set others 1
\endif
SELECT set_config('jvr_bench.others', :'others', false) \g /dev/null
DO $$
DECLARE
  e integer;
  v_others integer := current_setting('jvr_bench.others')::integer;
BEGIN
  IF v_others NOT BETWEEN 1 AND 18 THEN
    RAISE EXCEPTION 'the other regions'' emitents are 1 to 18, not %', v_others;
  END IF;
  FOREACH e IN ARRAY ARRAY[9881] || ARRAY(SELECT generate_series(9882, 9881 + v_others)) LOOP
    INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner,
                             emitent_name, isvisible, emit_type_change) VALUES (e, e, 0, e, 0, 'Эмитент замеров ' || e, 1, 0);
    INSERT INTO jvr_web_client (client_web_id, emitent_web_id, client_petrol_id, client_petrol_type, is_tqn, client_name, email, manager_email)
    SELECT e * 10000 + g, e, g, 1 + g % 2, CASE WHEN g % 5 = 0 THEN 1 ELSE 0 END,
           'Общество «Топливная компания Северо-Запад-' || e || '-' || g || '» филиал № ' || g % 97,
           'client' || e || '-' || g || '@north-way.bench.invalid', 'manager' || g % 40 || '@bench.invalid'
      FROM generate_series(1, 10000) g;
    INSERT INTO jvr_web_client_portal (client_web_id, client_state, description, allow_create_dr, allow_create_dd,
                                       allow_create_oil, allow_ch_onl_params, allow_change_holder, allow_lost_card)
    SELECT client_web_id, 1 + client_petrol_id % 5, 'Договор ' || client_petrol_id, client_petrol_id % 2,
           client_petrol_id % 3 % 2, client_petrol_id % 4 % 2, 1, 0, 1 FROM jvr_web_client WHERE emitent_web_id = e;
    INSERT INTO jvr_web_card_holder (card_holder_id, client_web_id, card_holder_name)
    SELECT (client_web_id - e * 10000) * 2 + k + e * 100000, client_web_id, 'Держатель ' || k || ' клиента ' || client_petrol_id
      FROM jvr_web_client, generate_series(0, 1) k WHERE emitent_web_id = e;
    INSERT INTO jvr_web_describe (client_web_id, date_end, wbd_comment)
    SELECT client_web_id, localtimestamp(0) + make_interval(days => k * 180), 'Договор ' || k
      FROM jvr_web_client, generate_series(1, 2) k WHERE emitent_web_id = e;
    INSERT INTO jvr_web_login (client_web_id, wbl_login, wbl_password_md5, wbl_email)
    SELECT client_web_id, 'login' || client_web_id || '-' || k, md5(client_web_id::text), 'l' || client_web_id || '@bench.invalid'
      FROM jvr_web_client, generate_series(1, 2) k WHERE emitent_web_id = e;
    -- Each emitent's rows are read by the next statements: their plans, kept by the block, are
    -- made on the tables' figures of this emitent and not on those of an empty table.
    ANALYZE jvr_web_client, jvr_web_login;
    INSERT INTO jvr_web_visit_journal (wbl_id, visit_date, operation_type, operation_name)
    SELECT l.wbl_id, localtimestamp(0) - make_interval(hours => k), 1, 'Вход'
      FROM jvr_web_login l JOIN jvr_web_client c ON c.client_web_id = l.client_web_id, generate_series(1, 5) k
     WHERE c.emitent_web_id = e;
    INSERT INTO jvr_web_events_journal (journal_id, event_type_id, event_type_name, journal_date, user_name, param_name,
                                        param_value_before, param_value_after, object_name, emitent_id, filial_id, cln_type, owner_name)
    SELECT e * 100000 + g, 1, 'Изменение параметра', localtimestamp(0) - make_interval(mins => g * 26), 'bench',
           'Параметр ' || g % 17, g::text, (g + 1)::text, 'Клиент ' || g, e, 0, 1 + g % 2, 'Эмитент замеров ' || e
      FROM generate_series(1, 10000) g;
    INSERT INTO jvr_web_feedback_msg (message_num, message_date, type_id, wbl_id, login_name, ip_client, name_client,
                                      email_client, email_admin, text_msg)
    SELECT e * 100000 + g, localtimestamp(0) - make_interval(mins => g * 210), 9701, l.wbl_id, l.wbl_login, '192.0.2.1',
           'Клиент ' || g, 'c' || g || '@bench.invalid', 'admin@bench.invalid', 'Сообщение замеров № ' || g
      FROM generate_series(1, 2500) g
      JOIN jvr_web_login l ON l.client_web_id = e * 10000 + g AND l.wbl_login LIKE '%-1';
    INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_web_id, card_number, service_id, amount, date_of,
                                request_state_id, date_begin, date_end)
    SELECT e * 100000 + g, e, e * 10000 + 1 + g % 10000, lpad(g::text, 16, '7'), 1, g % 1000 + 0.5,
           localtimestamp(0) - make_interval(mins => g * 50), 1, localtimestamp(0), localtimestamp(0) + interval '30 days'
      FROM generate_series(1, 10000) g;
    INSERT INTO jvr_web_pos (emitent_web_id_owner, emitent_petrol_id, filial_petrol_id, pos_number, pos_name, pos_address)
    SELECT e, e, 0, g, 'АЗС № ' || g, 'Трасса М-' || g % 12 || ', км ' || g FROM generate_series(1, 200) g;
    INSERT INTO jvr_web_news_group (group_id, name_group, created_by_manager) VALUES (e * 10, 'Группа замеров ' || e, NULL);
    INSERT INTO jvr_web_news_group_emitent (group_id, emitent_id_web) VALUES (e * 10, e);
    INSERT INTO jvr_web_news_group_client (group_id, client_web_id)
    SELECT e * 10, client_web_id FROM jvr_web_client WHERE emitent_web_id = e AND client_petrol_id <= 1000;
    INSERT INTO jvr_web_news (news_id, headline_news, date_news, body_news, cardholder_visibility, created_by_manager)
    SELECT e * 1000 + g, 'Новость замеров ' || e || ' № ' || g, localtimestamp(0) - make_interval(hours => g),
           repeat('Текст новости замеров. ', 40), g % 2, NULL
      FROM generate_series(1, 1000) g;
    INSERT INTO jvr_web_news_in_group (news_id, group_id) SELECT e * 1000 + g, e * 10 FROM generate_series(1, 1000) g;
  END LOOP;
  INSERT INTO jvr_web_news (news_id, headline_news, date_news, body_news, cardholder_visibility, created_by_manager)
  SELECT 9700000 + g, 'Новость менеджера № ' || g, localtimestamp(0) - make_interval(hours => g), 'Текст', 0, 9701
    FROM generate_series(1, 200) g;
  INSERT INTO jvr_web_manager_emitent (manager_id, emitent_id_web) VALUES (9701, 9881);
END $$;
ANALYZE jvr_emitent, jvr_web_client, jvr_web_client_portal, jvr_web_card_holder, jvr_web_describe, jvr_web_pos, jvr_web_login, jvr_web_visit_journal, jvr_web_events_journal,
        jvr_web_feedback_msg, jvr_dr_request, jvr_web_news_group, jvr_web_news_group_client, jvr_web_news_group_emitent, jvr_web_news,
        jvr_web_news_in_group, jvr_web_manager_emitent;

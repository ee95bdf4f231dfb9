SET search_path = jvr_exch, oracle, public;
DO $$
DECLARE e integer;
BEGIN
  FOREACH e IN ARRAY ARRAY[9881, 9882] LOOP
    DELETE FROM jvr_web_client WHERE emitent_web_id = e;
    DELETE FROM jvr_web_manager_emitent WHERE emitent_id_web = e;
    DELETE FROM jvr_emitent WHERE emitent_id_web = e;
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
    INSERT INTO jvr_web_login (client_web_id, wbl_login, wbl_password_md5, wbl_email)
    SELECT client_web_id, 'login' || client_web_id || '-' || k, md5(client_web_id::text), 'l' || client_web_id || '@bench.invalid'
      FROM jvr_web_client, generate_series(1, 2) k WHERE emitent_web_id = e;
    INSERT INTO jvr_web_visit_journal (wbl_id, visit_date, operation_type, operation_name)
    SELECT l.wbl_id, localtimestamp(0) - make_interval(hours => k), 1, 'Вход'
      FROM jvr_web_login l JOIN jvr_web_client c ON c.client_web_id = l.client_web_id, generate_series(1, 5) k
     WHERE c.emitent_web_id = e;
  END LOOP;
  INSERT INTO jvr_web_manager_emitent (manager_id, emitent_id_web) VALUES (9701, 9881);
END $$;
ANALYZE;

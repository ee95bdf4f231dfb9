-- Clients' settings kept in step with the web portal: notice subscriptions, fleet managers (the
-- plain ones and those of the partner option, DQV) and the phone numbers of cards.

CREATE TABLE IF NOT EXISTS jvr_yd_client_notice (
  client_id       integer NOT NULL,
  type_notice_id  integer NOT NULL,
  is_subscribed   integer NOT NULL DEFAULT 0,
  date_update     timestamp(0) NOT NULL DEFAULT localtimestamp(0),
  PRIMARY KEY (client_id, type_notice_id)
);

CREATE TABLE IF NOT EXISTS jvr_yd_fleet_manager (
  manager_id    integer PRIMARY KEY,
  client_id     integer NOT NULL,
  manager_name  varchar(256),
  phone         varchar(40) COLLATE "C",
  date_update   timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);
CREATE INDEX IF NOT EXISTS jvr_yd_fleet_manager_client ON jvr_yd_fleet_manager (client_id);

CREATE TABLE IF NOT EXISTS jvr_yd_fleet_manager_dqv (
  client_id     integer NOT NULL,
  manager_id    integer NOT NULL,
  manager_name  varchar(256),
  phone         varchar(40) COLLATE "C",
  date_update   timestamp(0) NOT NULL DEFAULT localtimestamp(0),
  PRIMARY KEY (client_id, manager_id)
);

CREATE TABLE IF NOT EXISTS jvr_yd_card_detail (
  client_id    integer NOT NULL,
  client_type  integer NOT NULL,
  card_number  varchar(40) COLLATE "C" NOT NULL,
  phone        varchar(40) COLLATE "C",
  date_update  timestamp(0) NOT NULL DEFAULT localtimestamp(0),
  PRIMARY KEY (client_id, client_type, card_number)
);

-- Each store changes a row only when the web side sent something new, and stamps date_update then.
SELECT jvr_exp_utils__make_upsert('jvr_export_out_pack__upd_client_notice_subscribe',
  'p_client_id integer, p_type_notice_id integer, p_is_subscribed integer',
  'jvr_yd_client_notice', 'client_id, type_notice_id',
  p_values => 'p_client_id, p_type_notice_id, coalesce(p_is_subscribed, 0)', p_stamp => true, p_changed_only => true);

SELECT jvr_exp_utils__make_upsert('jvr_export_out_pack__upd_fleet_manager',
  'p_client_id integer, p_manager_id integer, p_manager_name varchar, p_phone varchar',
  'jvr_yd_fleet_manager', 'manager_id',
  p_values => 'p_client_id, p_manager_id, jvr_yd_fit_text(p_manager_name, 256), jvr_yd_fit_text(p_phone, 40)',
  p_stamp => true, p_changed_only => true);

SELECT jvr_exp_utils__make_delete('jvr_export_out_pack__del_fleet_manager', 'p_manager_id integer',
                                  'jvr_yd_fleet_manager');

SELECT jvr_exp_utils__make_upsert('jvr_export_out_pack__upd_fleet_manager_dqv',
  'p_client_id integer, p_manager_id integer, p_manager_name varchar, p_phone varchar',
  'jvr_yd_fleet_manager_dqv', 'client_id, manager_id',
  p_values => 'p_client_id, p_manager_id, jvr_yd_fit_text(p_manager_name, 256), jvr_yd_fit_text(p_phone, 40)',
  p_stamp => true, p_changed_only => true);

SELECT jvr_exp_utils__make_delete('jvr_export_out_pack__del_fleet_manager_dqv',
                                  'p_client_id integer, p_manager_id integer', 'jvr_yd_fleet_manager_dqv');

SELECT jvr_exp_utils__make_upsert('jvr_export_out_pack__upd_card_detail',
  'p_client_id integer, p_client_type integer, p_card_number varchar, p_phone varchar',
  'jvr_yd_card_detail', 'client_id, client_type, card_number',
  p_values => 'p_client_id, p_client_type, p_card_number, jvr_yd_fit_text(p_phone, 40)',
  p_stamp => true, p_changed_only => true);

SELECT jvr_exp_utils__make_delete('jvr_export_out_pack__del_card_detail',
                                  'p_client_id integer, p_client_type integer, p_card_number varchar',
                                  'jvr_yd_card_detail');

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

CREATE OR REPLACE FUNCTION jvr_export_out_pack__upd_client_notice_subscribe(
  p_client_id integer, p_type_notice_id integer, p_is_subscribed integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_yd_client_notice AS t (client_id, type_notice_id, is_subscribed)
  VALUES (p_client_id, p_type_notice_id, coalesce(p_is_subscribed, 0))
  ON CONFLICT (client_id, type_notice_id) DO UPDATE SET
      is_subscribed = EXCLUDED.is_subscribed, date_update = localtimestamp(0)
   WHERE t.is_subscribed IS DISTINCT FROM EXCLUDED.is_subscribed;
END
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__upd_fleet_manager(
  p_client_id integer, p_manager_id integer, p_manager_name varchar, p_phone varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_yd_fleet_manager AS t (manager_id, client_id, manager_name, phone)
  VALUES (p_manager_id, p_client_id, jvr_yd_fit_text(p_manager_name, 256),
      jvr_yd_fit_text(p_phone, 40))
  ON CONFLICT (manager_id) DO UPDATE SET
      client_id = EXCLUDED.client_id, manager_name = EXCLUDED.manager_name,
      phone = EXCLUDED.phone, date_update = localtimestamp(0)
   WHERE (t.client_id, t.manager_name, t.phone) IS DISTINCT FROM
         (EXCLUDED.client_id, EXCLUDED.manager_name, EXCLUDED.phone);
END
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__del_fleet_manager(p_manager_id integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM jvr_yd_fleet_manager WHERE manager_id = p_manager_id;
END
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__upd_fleet_manager_dqv(
  p_client_id integer, p_manager_id integer, p_manager_name varchar, p_phone varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_yd_fleet_manager_dqv AS t (client_id, manager_id, manager_name, phone)
  VALUES (p_client_id, p_manager_id, jvr_yd_fit_text(p_manager_name, 256),
      jvr_yd_fit_text(p_phone, 40))
  ON CONFLICT (client_id, manager_id) DO UPDATE SET
      manager_name = EXCLUDED.manager_name, phone = EXCLUDED.phone,
      date_update = localtimestamp(0)
   WHERE (t.manager_name, t.phone) IS DISTINCT FROM (EXCLUDED.manager_name, EXCLUDED.phone);
END
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__del_fleet_manager_dqv(
  p_client_id integer, p_manager_id integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM jvr_yd_fleet_manager_dqv WHERE client_id = p_client_id AND manager_id = p_manager_id;
END
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__upd_card_detail(
  p_client_id integer, p_client_type integer, p_card_number varchar, p_phone varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_yd_card_detail AS t (client_id, client_type, card_number, phone)
  VALUES (p_client_id, p_client_type, p_card_number, jvr_yd_fit_text(p_phone, 40))
  ON CONFLICT (client_id, client_type, card_number) DO UPDATE SET
      phone = EXCLUDED.phone, date_update = localtimestamp(0)
   WHERE t.phone IS DISTINCT FROM EXCLUDED.phone;
END
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__del_card_detail(
  p_client_id integer, p_client_type integer, p_card_number varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM jvr_yd_card_detail
   WHERE client_id = p_client_id AND client_type = p_client_type AND card_number = p_card_number;
END
$$;

-- Store routines of the YD-to-web import for an emitent's own data: services, emitents, service
-- points and their prices, parameters, settings and package receipts.

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__infoclientdata_service', $p$
  p_emitent_id_web integer, p_jvr_id integer, p_jvr_name varchar, p_jvr_unit varchar, p_jvr_active integer,
  p_jvr_is_currency integer$p$, 'jvr_web_service', 'emitent_web_id, service_petrol_id',
  p_columns => 'emitent_web_id, service_petrol_id, service_name, service_unit, is_active, is_currency');

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__infoclientdata_emitent', $p$
  p_jvr_emitent_id_owner integer, p_jvr_filial_owner integer, p_jvr_emitent_id integer, p_jvr_filial_num integer,
  p_jvr_name varchar, p_jvr_isactive integer, p_jvr_emt_firm_petrol_id integer$p$,
  'jvr_web_emitent_list', 'emitent_id_owner, filial_owner, emitent_petrol_id, filial_num',
  p_columns => 'emitent_id_owner, filial_owner, emitent_petrol_id, filial_num, emitent_name, is_active,
                emt_firm_petrol_id');

-- What the administration program sets of a point: isvisible 1 the portal shows it, isupdate 1
-- its name and address follow the YD side.
ALTER TABLE jvr_web_pos ADD COLUMN IF NOT EXISTS isvisible integer NOT NULL DEFAULT 1,
                        ADD COLUMN IF NOT EXISTS isupdate integer NOT NULL DEFAULT 1;

-- A service point: operation 2 marks it deleted (transactions keep referring to it), any other
-- value stores it. A new point is visible when its owner emitent makes new points visible; a point
-- whose name and address do not follow the YD side keeps them. The answer is the point's web id.
CREATE OR REPLACE FUNCTION jvr_exp_utils__infoclientdata_pos(
  p_emitent_web_id_owner integer, p_jvr_emitent_id_owner integer, p_jvr_filial_num_owner integer,
  p_emitent_petrol_id integer, p_filial_petrol_id integer, p_jvr_pos_number integer, p_jvr_name varchar,
  p_jvr_address varchar, p_operation_id integer)
RETURNS integer LANGUAGE sql AS $$
  INSERT INTO jvr_web_pos (emitent_web_id_owner, emitent_id_owner, filial_num_owner, emitent_petrol_id,
      filial_petrol_id, pos_number, pos_name, pos_address, is_deleted, isvisible)
  VALUES (p_emitent_web_id_owner, p_jvr_emitent_id_owner, p_jvr_filial_num_owner, p_emitent_petrol_id,
      p_filial_petrol_id, p_jvr_pos_number, p_jvr_name, p_jvr_address,
      CASE WHEN p_operation_id = 2 THEN 1 ELSE 0 END,
      coalesce((SELECT CASE WHEN e.isvisible = 1 THEN 1 ELSE 0 END FROM jvr_emitent e
                 WHERE e.emitent_id_web = p_emitent_web_id_owner), 1))
  ON CONFLICT (emitent_web_id_owner, emitent_petrol_id, filial_petrol_id, pos_number) DO UPDATE SET
      emitent_id_owner = EXCLUDED.emitent_id_owner, filial_num_owner = EXCLUDED.filial_num_owner,
      pos_name = CASE WHEN jvr_web_pos.isupdate = 0 THEN jvr_web_pos.pos_name ELSE EXCLUDED.pos_name END,
      pos_address = CASE WHEN jvr_web_pos.isupdate = 0 THEN jvr_web_pos.pos_address ELSE EXCLUDED.pos_address END,
      is_deleted = EXCLUDED.is_deleted
  RETURNING pos_web_id
$$;

-- The start date of a price travels as text: "dd.mm.yyyy" (also "yyyy-mm-dd").
CREATE OR REPLACE FUNCTION jvr_exp_utils__parse_price_date(p_text varchar)
RETURNS date LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  v text := btrim(coalesce(p_text, ''));
BEGIN
  IF v = '' THEN
    RETURN date '1899-12-30';
  ELSIF v ~ '^\d{1,2}\.\d{1,2}\.\d{4}$' THEN
    RETURN to_date(v, 'DD.MM.YYYY');
  ELSIF v ~ '^\d{4}-\d{2}-\d{2}$' THEN
    RETURN to_date(v, 'YYYY-MM-DD');
  END IF;
  RAISE EXCEPTION USING ERRCODE = '22007',
    MESSAGE = format('Price start date "%s" is neither dd.mm.yyyy nor yyyy-mm-dd', v);
END $$;

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__infoclientdata_pos_prices', $p$
  p_emitent_web_id integer, p_jvr_emitent_id integer, p_jvr_filial_num integer, p_jvr_pos_id integer,
  p_jvr_trm_num integer, p_jvr_service_id integer, p_jvr_price numeric, p_jvr_price_start_date varchar,
  p_jvr_status integer$p$,
  'jvr_web_pos_price', 'emitent_web_id, emitent_petrol_id, filial_num, pos_number, trm_num, service_id, start_date',
  p_columns => 'emitent_web_id, emitent_petrol_id, filial_num, pos_number, trm_num, service_id, price, start_date,
                status',
  p_values => $v$p_emitent_web_id, p_jvr_emitent_id, p_jvr_filial_num, p_jvr_pos_id, p_jvr_trm_num,
      p_jvr_service_id, p_jvr_price, jvr_exp_utils__parse_price_date(p_jvr_price_start_date), p_jvr_status$v$);

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__set_ad_params',
  'p_emitent_id_web integer, p_has_active_discount integer, p_ad_calc_month_count integer',
  'jvr_web_emitent_data', 'emitent_web_id',
  p_columns => 'emitent_web_id, has_active_discount, ad_calc_month_count');

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__set_rfid_params', 'p_emitent_id_web integer, p_has_rfid integer',
  'jvr_web_emitent_data', 'emitent_web_id', p_columns => 'emitent_web_id, has_rfid');

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__ins_emitent_settigs',
  'p_param_code varchar, p_emitent_web_id integer, p_param_value varchar',
  'jvr_web_emitent_settings', 'emitent_web_id, param_code');

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__confirm_package',
  'p_package_id varchar, p_datetime_receipt timestamp(0), p_state integer',
  'jvr_web_package_confirm', 'package_id', p_stamp => true);

CREATE OR REPLACE FUNCTION jvr_exp_utils__status_package_request(p_emitent_id_web integer, p_package_id varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_web_package_status_request (emitent_web_id, package_id)
  VALUES (p_emitent_id_web, p_package_id)
  ON CONFLICT (emitent_web_id, package_id) DO UPDATE SET date_request = localtimestamp(0);
END
$$;

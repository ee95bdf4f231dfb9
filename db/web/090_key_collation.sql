-- Key columns of the web side compare bytewise (see db/common/key_collation.sql). Names,
-- addresses, comments, file names and other texts shown to people keep the database's collation.
\ir ../common/key_collation.sql

SELECT jvr_keys_bytewise(ARRAY[
  'jvr_exchange_params.param_name',
  'jvr_package_import.package_id',
  'jvr_web_package_confirm.package_id', 'jvr_web_package_status_request.package_id',
  'jvr_web_emitent_settings.param_code',
  'jvr_web_client.graph_num_card', 'jvr_web_client.onl_client_id',
  'jvr_web_card.card_num',
  'jvr_web_purse.card_num',
  'jvr_web_transaction.trn_guid', 'jvr_web_transaction.card_number',
  'jvr_web_trn_goods.guid_139', 'jvr_web_trn_goods.ibs_guid', 'jvr_web_trn_goods.gds_code',
  'jvr_web_card_mifare.card_num', 'jvr_web_card_mifare.mifare_card_num', 'jvr_web_card_mifare.mifare_serial_num',
  'jvr_web_client_mifare.mifare_card_num', 'jvr_web_client_mifare.mifare_serial_num',
  'jvr_dr_request.card_number', 'jvr_dd_request.card_number',
  'jvr_oil_request.card_number', 'jvr_oil_request.guid',
  'jvr_onl_limit_card_request.card_number',
  'jvr_web_onl_card.card_num', 'jvr_web_onl_card.onl_client_id',
  'jvr_web_onl_card_limit.card_num', 'jvr_web_onl_client_limit.onl_client_id',
  'jvr_web_coupon_limit.onl_client_id', 'jvr_web_coupon_settings.onl_client_id',
  'jvr_web_coupon.vc_guid', 'jvr_web_coupon.group_coupons_id', 'jvr_web_coupon.vc_number',
  'jvr_web_coupon.card_number',
  'jvr_web_coupon_archive.vc_guid', 'jvr_web_coupon_archive.group_coupons_id',
  'jvr_web_coupon_archive.vc_number', 'jvr_web_coupon_archive.card_number']);

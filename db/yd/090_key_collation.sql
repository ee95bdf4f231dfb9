-- Key columns of the YD side compare bytewise (see db/common/key_collation.sql). Names, addresses,
-- comments and other texts shown to people keep the database's collation.
\ir ../common/key_collation.sql

SELECT jvr_keys_bytewise(ARRAY[
  'jvr_exchange_params.param_name',
  'jvr_out_package.package_id', 'jvr_out_package.superseded_by',
  'yd_in_package_receipt.package_id',
  'yd_emitent_config.code',
  'yd_client.max_gr_card_num', 'yd_client.onl_client_id',
  'yd_card.crd_graphnum',
  'yd_purse.card_num',
  'yd_mifare.mifare_num', 'yd_mifare.mifare_serial_num', 'yd_mifare.card_num',
  'yd_transaction.trn_guid', 'yd_transaction.card_num',
  'yd_trn_goods.line_guid', 'yd_trn_goods.guid_139', 'yd_trn_goods.gdscode',
  'yd_onl_limit.customers_id',
  'yd_onl_card.cardnum', 'yd_onl_card.onl_client',
  'yd_onl_card_limit.card_num',
  'yd_coupon_limit.customers_id',
  'yd_coupon.vc_id', 'yd_coupon.vc_group_id', 'yd_coupon.vc_number_view', 'yd_coupon.card_num_vc',
  'yd_coupon_setting.customers_id',
  'yd_request_result.kind', 'yd_request_result.guid']);

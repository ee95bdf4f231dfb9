-- Indexes that the export's lists need on a large processing centre: the new-clients list counts
-- each new client's transactions through its cards, and every list by package reads only the rows
-- whose change number falls in the package (change_seq ranges).
CREATE INDEX IF NOT EXISTS yd_transaction_card ON yd_transaction (card_num);
CREATE INDEX IF NOT EXISTS yd_client_created ON yd_client (created_seq);
CREATE INDEX IF NOT EXISTS yd_mifare_card ON yd_mifare (card_num);
CREATE INDEX IF NOT EXISTS yd_request_result_seq ON yd_request_result (kind, change_seq);

DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['yd_purse', 'yd_account', 'yd_mifare', 'yd_onl_limit', 'yd_onl_card',
      'yd_onl_card_limit', 'yd_coupon_limit', 'yd_coupon', 'yd_coupon_setting', 'yd_pos_price',
      'yd_in_package_receipt'] LOOP
    EXECUTE format('CREATE INDEX IF NOT EXISTS %I ON %I (change_seq)', t || '_seq', t);
  END LOOP;
END
$$;

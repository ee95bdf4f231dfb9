-- Demo data of the bonus ranges and the coupon archive, on no other demo rows: both tables of
-- ranges, coupons old enough to archive and one finished archive session. Loading it again adds
-- nothing.
SET client_encoding = 'UTF8';

INSERT INTO jvr_web_ad_range (ad_ranges_id, bonus_type, left_range_border, right_range_border, percent) VALUES
  (9701, 0, 0, 9999, 1), (9702, 0, 10000, 49999, 2.5), (9703, 0, 50000, 2147483647, 4),
  (9704, 1, 0, 999, 0.5), (9705, 1, 1000, 100000, 1.5)
ON CONFLICT DO NOTHING;

INSERT INTO jvr_web_coupon (vc_guid, group_coupons_id, vc_state_id, vc_number, date_create, card_number, price)
SELECT 'DEMO-VC-' || lpad(n::text, 4, '0'), 'DEMO-ORDER-' || (n / 10), 1, lpad(n::text, 8, '0'),
       date_trunc('day', localtimestamp(0)) - (n * interval '3 days'), '7897010000000011', 50
  FROM generate_series(1, 60) n
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_coupon_archive_session (id, date_of, archive_date, state, moved_count) VALUES
  (9701, localtimestamp(0) - interval '100 days', date_trunc('month', localtimestamp(0)) - interval '4 months', 3, 0)
ON CONFLICT DO NOTHING;

-- New rows number after the demo's own ids.
SELECT setval(pg_get_serial_sequence(t, c), greatest(coalesce(m, 0), 1))
  FROM (VALUES ('jvr_web_ad_range', 'ad_ranges_id', (SELECT max(ad_ranges_id) FROM jvr_web_ad_range)),
               ('jvr_web_coupon_archive_session', 'id', (SELECT max(id) FROM jvr_web_coupon_archive_session))) v(t, c, m);

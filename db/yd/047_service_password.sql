-- The database logins of the YD exchange services whose password the administration program may
-- set, and the routine that sets it (db/common/service_password.sql).
\ir ../common/service_password.sql

INSERT INTO jvr_service_logins (login_name) VALUES ('jvr_yd_exch') ON CONFLICT DO NOTHING;
SELECT jvr_make_service_password('jvr_export_out_pack__set_service_password');

-- The database login of the web services whose password the administration program sets when it
-- writes their Connection.ini, and the routine that sets it (db/common/service_password.sql). Only
-- the administration login jvr_user is granted it (095_web_logins.sql), and the routine refuses
-- every other caller but the owner.
\ir ../common/service_password.sql

INSERT INTO jvr_service_logins (login_name) VALUES ('jvr_web_exch') ON CONFLICT DO NOTHING;
SELECT jvr_make_service_password('jvr_utils__set_service_password');

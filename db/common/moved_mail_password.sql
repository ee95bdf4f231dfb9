-- The mail password that writing `p_value` over `p_stored` into the parameter `p_name` forgets, NULL
-- when none: a mail password goes only where it was given for, so a new server or port of its mail
-- server forgets it, and a login that may point the services' mail elsewhere, but not read their
-- password, never has the services send it to a server of his own. Blanks around a value count
-- for nothing; a missing value is an empty one. Each side's setter of the parameters empties it.
CREATE OR REPLACE FUNCTION jvr_moved_mail_password(p_name varchar, p_stored varchar, p_value varchar) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN upper(substr(p_name, 1, 20)) IN ('SMTPSERVER', 'SMTPPORT', 'POP3SERVER', 'POP3PORT')
                   AND btrim(coalesce(p_stored, '')) <> btrim(coalesce(p_value, ''))
              THEN CASE WHEN upper(p_name) LIKE 'SMTP%' THEN 'SMTPPass' ELSE 'POP3Pass' END END
$$;

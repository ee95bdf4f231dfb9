-- How long a package's registration waits for the key that every writer of its rows takes shared
-- until it commits (the claim lock of the web requests, the change lock of the tracked YD tables).
-- Every writer that comes while the registration waits queues behind it, so the registration waits
-- at most 5 s, less when the session's lock_timeout says so: behind a unit of work left open it
-- gives up (lock not available), the service tries again at its next pass, and no writer waits
-- behind it longer than that.
-- Sets the bound for the rest of the caller's transaction, and answers the lock_timeout it replaced,
-- which the caller sets back once it holds the key.
CREATE OR REPLACE FUNCTION jvr_registration_wait_begin() RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
  v_wait text := current_setting('lock_timeout');
BEGIN
  IF v_wait::interval = interval '0' OR v_wait::interval > interval '5 s' THEN
    PERFORM set_config('lock_timeout', '5s', true);
  END IF;
  RETURN v_wait;
END
$$;

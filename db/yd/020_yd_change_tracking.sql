-- Change tracking of the processing centre's data for the YD-to-web packages.
--
-- Every tracked row carries change_seq, the number of its last change, drawn from one sequence by
-- a trigger. A package covers the changes between the last package that was actually sent (the
-- watermark) and the moment it was registered. Writers hold a shared advisory lock until they
-- commit and the registration takes the same lock exclusively, so a change that got its number
-- before the registration is committed before the registration reads the sequence: no change can
-- fall between two packages.

CREATE SEQUENCE IF NOT EXISTS yd_change_seq;

CREATE OR REPLACE FUNCTION yd_change_lock_key() RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT 7340107::bigint $$;

CREATE OR REPLACE FUNCTION yd_touch() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_advisory_xact_lock_shared(yd_change_lock_key());
  NEW.change_seq := nextval('yd_change_seq');
  RETURN NEW;
END
$$;

-- Installs the tracking trigger on one table of this schema (used by the model's own files).
CREATE OR REPLACE FUNCTION yd_track_changes(p_table text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('CREATE OR REPLACE TRIGGER %I BEFORE INSERT OR UPDATE ON %I '
                 'FOR EACH ROW EXECUTE FUNCTION yd_touch()', p_table || '_touch', p_table);
END
$$;

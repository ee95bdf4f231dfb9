-- Rights of the logins on what the administration program's windows call (100_ to 109_ files),
-- after 095_web_logins.sql (which hands every routine it does not name to the services: this file
-- takes these back). What a window hides from a login, the database refuses it (SQLSTATE 42501):
--   jvr_operator  never the emitent settings and their order, the greatest limits of an emitent,
--                 the points and transaction types (their groups are his), the portal settings and
--                 the feedback types' translations, the managers, the help items;
--   wge_sfehxqn   never the order of the emitents, the transaction groups and the signs of the types
--                 (they hold for every emitent), the portal settings, the managers, the help texts,
--                 phrases and web names, the bonus ranges and the coupon archive (neither belongs to
--                 an emitent), a request's package but through his request lists; all else bounded to the emitents of the proven manager: the news
--                 and subscriber groups to those that are his (v_jvr_own_news, v_jvr_own_news_group
--                 in 105_news.sql);
--   jvr_portal    the portal's login: the parameters, its secrets included (the services' mail
--                 passwords read as NULL);
--   jvr_web_exch  none of these.
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

DO $$
DECLARE
  schema_name text := current_schema();
  all_admins text[] := ARRAY[
    'jvr_utils__is_secret_param', 'jvr_utils__reads_secrets', 'jvr_utils__secret_param_user',
    'jvr_utils__reads_secrets_of', 'jvr_utils__reads_param', 'jvr_utils__numbered_name',
    'jvr_utils__upd_client_max_limit', 'jvr_utils__load_max_limits_defaults',
    'jvr_utils__create_news', 'jvr_utils__upd_news', 'jvr_utils__del_news', 'jvr_utils__get_group_list_for_news',
    'jvr_utils__bind_group_to_news', 'jvr_utils__create_group_for_news', 'jvr_utils__upd_group_for_news',
    'jvr_utils__del_group_for_news', 'jvr_utils__get_free_clients_for_group',
    'jvr_utils__get_free_emitents_for_group', 'jvr_utils__ins_client_in_group', 'jvr_utils__del_client_from_group',
    'jvr_utils__ins_emitent_in_group', 'jvr_utils__del_emitent_from_group', 'jvr_utils__get_ad_ranges'];
  all_admins_views text[] := ARRAY[
    'v_jvr_max_limits_emitent', 'v_jvr_max_limits_client', 'v_jvr_poses', 'v_jvr_trntypes', 'v_jvr_phrases',
    'v_jvr_type_feedback_msg', 'v_news', 'v_group_news', 'v_jvr_emitent_owner', 'v_subscribed_clients',
    'v_subscribed_emitents', 'v_jvr_dr_request', 'v_jvr_dd_request', 'v_jvr_oil_request',
    'v_jvr_onl_limit_card_request', 'v_jvr_events_journal', 'v_jvr_feedback_msg'];
  -- Refused to the regional administrators only.
  admin_operator text[] := ARRAY[
    'jvr_utils__trans_text_default', 'jvr_utils__upd_phrase_translation', 'jvr_utils__upd_jvr_schema_for_web',
    'jvr_utils__upd_jvr_terms_for_web', 'jvr_utils__ins_ad_range', 'jvr_utils__upd_ad_range',
    'jvr_utils__del_ad_range', 'jvr_utils__has_active_sessions', 'jvr_utils__archive_blocking_sessions',
    'jvr_utils__archive_coupons', 'jvr_utils__archive_begin', 'jvr_utils__archive_batch', 'jvr_utils__archive_end',
    'jvr_utils__archive_release_lock', 'jvr_utils__archive_check_sessions',
    'jvr_utils__archive_batch_size', 'jvr_utils__archive_lock_held', 'jvr_utils__ins_trntype_group',
    'jvr_utils__upd_trntype_group', 'jvr_utils__del_trntype_group', 'jvr_utils__del_trntype_in_group',
    'jvr_utils__ins_trntype_in_group',
    -- A request's package, which the request views ask for the logins that read them as they are;
    -- the regional administrators' request lists ask it inside the owner's routines of their rows
    -- (195_regional_rows.sql), so that no emitent of another region is looked for in the packages.
    'jvr_utils__request_package'];
  admin_operator_views text[] := ARRAY['v_jvr_schema_for_web', 'v_jvr_terms_for_web', 'v_archive_data',
                                       'v_jvr_trntype_list', 'v_jvr_trntype_groups'];
  -- Refused to the operator only.
  admin_manager text[] := ARRAY[
    'jvr_utils__change_emit_unload', 'jvr_utils__set_emitent_change_param', 'jvr_utils__set_billing_param',
    'jvr_utils__upd_emitent_max_limit', 'jvr_utils__update_pos', 'jvr_utils__update_trntype'];
  -- The administrator's alone.
  admin_only text[] := ARRAY[
    'jvr_utils__set_order_update', 'jvr_utils__set_order_download', 'jvr_utils__change_mark_of_trntype',
    'jvr_utils__get_current_type_sort', 'jvr_utils__set_current_type_sort', 'jvr_utils__ins_feedback_type',
    'jvr_utils__upd_feedback_type', 'jvr_utils__del_feedback_type', 'jvr_utils__upd_message_template',
    'jvr_utils__get_free_emitent', 'jvr_utils__create_manager', 'jvr_utils__update_pass_manager',
    'jvr_utils__delete_manager', 'jvr_utils__add_emitent_for_manager', 'jvr_utils__del_emitent_for_manager',
    'jvr_utils__ins_help_type', 'jvr_utils__upd_help_type', 'jvr_utils__del_help_type'];
  admin_only_views text[] := ARRAY[
    'v_jvr_emitent_order', 'v_jvr_feedback_templates', 'v_emitent_wge_sfehxqn', 'v_jvr_help'];
  -- Called only inside the routines above (owner's rights).
  inner_routines text[] := ARRAY[
    'jvr_utils__check_config_value', 'jvr_utils__check_config_write', 'jvr_moved_mail_password',
    'jvr_utils__owner_emitent_id', 'jvr_utils__limit_decimals',
    'jvr_utils__check_max_limit', 'jvr_utils__service_by_web_id', 'jvr_utils__put_phrase',
    'jvr_utils__check_help_values', 'jvr_utils__check_manager_password', 'jvr_utils__check_news_values',
    'jvr_utils__ad_range_code', 'jvr_utils__journal_param_change', 'jvr_utils__feedback_msg_emitent', 'jvr_utils__archive_check_run',
    'jvr_utils__archive_take_lock',
    'jvr_utils__decode_escapes', 'jvr_utils__utf8_char', 'jvr_utils__check_news', 'jvr_utils__check_news_group',
    'jvr_utils__session_news_group',
    'jvr_utils__check_news_own', 'jvr_utils__news_creator', 'jvr_utils__session_has',
    'jvr_utils__regional_columns'];
  -- Read only inside the views and routines above.
  inner_views text[] := ARRAY['v_jvr_own_news', 'v_jvr_own_news_group'];
  tables text[] := ARRAY[
    'jvr_web_client_max_limit', 'jvr_web_phrase', 'jvr_web_term', 'jvr_web_schema', 'jvr_web_help', 'jvr_web_trntype',
    'jvr_web_trntype_visible', 'jvr_web_trntype_group', 'jvr_web_trntype_in_group', 'jvr_web_feedback_type',
    'jvr_web_feedback_msg', 'jvr_web_feedback_template', 'jvr_web_news', 'jvr_web_news_group',
    'jvr_web_news_in_group', 'jvr_web_news_group_client', 'jvr_web_news_group_emitent', 'jvr_web_cancel_cause',
    'jvr_web_events_journal', 'jvr_web_ad_range', 'jvr_web_coupon_archive_session'];
  -- What v_jvr_configs calls to decide who reads a secret.
  secret_readers text[] := ARRAY['jvr_utils__is_secret_param', 'jvr_utils__reads_secrets',
                                 'jvr_utils__secret_param_user', 'jvr_utils__reads_secrets_of',
                                 'jvr_utils__reads_param'];
  every_view text[] := all_admins_views || admin_operator_views || admin_only_views;
  every_routine text[] := all_admins || admin_operator || admin_manager || admin_only || inner_routines;
  r record;
  v text;
  login text;
BEGIN
  FOR r IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
            WHERE n.nspname = schema_name AND p.proname = ANY (every_routine) LOOP
    EXECUTE format('REVOKE ALL ON ROUTINE %s FROM PUBLIC', r.sig);
    FOREACH login IN ARRAY ARRAY['jvr_user', 'jvr_operator', 'wge_sfehxqn', 'jvr_web_exch', 'jvr_portal'] LOOP
      IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = login) THEN
        EXECUTE format('REVOKE ALL ON ROUTINE %s FROM %I', r.sig, login);
      END IF;
    END LOOP;
  END LOOP;
  FOREACH v IN ARRAY every_view || inner_views || tables LOOP
    FOREACH login IN ARRAY ARRAY['jvr_user', 'jvr_operator', 'wge_sfehxqn', 'jvr_web_exch', 'jvr_portal'] LOOP
      IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = login) THEN
        EXECUTE format('REVOKE ALL ON %I FROM %I', v, login);
      END IF;
    END LOOP;
  END LOOP;

  FOREACH login IN ARRAY ARRAY['jvr_user', 'jvr_operator', 'wge_sfehxqn'] LOOP
    CONTINUE WHEN NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = login);
    FOR r IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
              WHERE n.nspname = schema_name
                AND p.proname = ANY (all_admins
                                     || CASE WHEN login <> 'wge_sfehxqn' THEN admin_operator ELSE ARRAY[]::text[] END
                                     || CASE WHEN login <> 'jvr_operator' THEN admin_manager ELSE ARRAY[]::text[] END
                                     || CASE WHEN login = 'jvr_user' THEN admin_only ELSE ARRAY[]::text[] END) LOOP
      EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO %I', r.sig, login);
    END LOOP;
    FOREACH v IN ARRAY all_admins_views
                       || CASE WHEN login <> 'wge_sfehxqn' THEN admin_operator_views ELSE ARRAY[]::text[] END
                       || CASE WHEN login = 'jvr_user' THEN admin_only_views ELSE ARRAY[]::text[] END LOOP
      EXECUTE format('GRANT SELECT ON %I TO %I', v, login);
    END LOOP;
  END LOOP;

  -- The services read the parameters through jvr_utils__get_jvr_configs and v_jvr_configs, whose
  -- caller calls these (a view's routines are called with the reader's rights).
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_web_exch') THEN
    FOR r IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
              WHERE n.nspname = schema_name AND p.proname = ANY (secret_readers) LOOP
      EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO jvr_web_exch', r.sig);
    END LOOP;
  END IF;

  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_portal') THEN
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO jvr_portal', schema_name);
    FOR r IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
              WHERE n.nspname = schema_name
                AND p.proname = ANY (ARRAY['jvr_utils__get_jvr_configs'] || secret_readers) LOOP
      EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO jvr_portal', r.sig);
    END LOOP;
    EXECUTE 'GRANT SELECT ON v_jvr_configs TO jvr_portal';
  END IF;
END
$$;

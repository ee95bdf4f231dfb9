-- Removes what bench/web_lists_data.sql loads.
SET search_path = jvr_exch, oracle, public;
-- Its emitents are 9881 to 9899.
DELETE FROM jvr_web_news WHERE news_id BETWEEN 9881001 AND 9900000 OR news_id BETWEEN 9700001 AND 9700200;
DELETE FROM jvr_web_news_group WHERE group_id BETWEEN 98810 AND 98990;
DELETE FROM jvr_web_events_journal WHERE journal_id BETWEEN 988100001 AND 989910000;
DELETE FROM jvr_web_feedback_msg WHERE message_num BETWEEN 988100001 AND 989910000;
DELETE FROM jvr_dr_request WHERE dr_request_id BETWEEN 988100001 AND 989910000;
DELETE FROM jvr_web_client WHERE emitent_web_id BETWEEN 9881 AND 9899;
DELETE FROM jvr_web_pos WHERE emitent_web_id_owner BETWEEN 9881 AND 9899;
DELETE FROM jvr_web_manager_emitent WHERE emitent_id_web BETWEEN 9881 AND 9899;
DELETE FROM jvr_emitent WHERE emitent_id_web BETWEEN 9881 AND 9899;

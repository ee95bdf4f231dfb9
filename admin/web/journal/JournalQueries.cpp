/*
 * Builds the SQL texts and date ranges used by the two journal viewers. The SQL keeps the &shema,
 * &ORDER and &FIELD placeholders and the named parameters for the data set to fill in. The
 * anonymous helpers supply the translated-column and phrase-lookup pieces, and the two feedback
 * queries share them. Periods are pairs of QDateTime values, and Stamp turns each into a parameter
 * to the second.
 */
#include "admin/web/journal/JournalQueries.h"

namespace jvr::webadmin {

namespace {

// Wraps a column in the schema's trans_text function, with the language bound as :PLANGID and cast
// to integer.
QString Translated(const QString& column) {
  return QString("&shema.jvr_utils__trans_text(%1, CAST(:PLANGID AS integer), 1)").arg(column);
}

// The name of a feedback type: its phrase (type 4) in the language :PLANGID, else the stored name;
// an empty phrase counts as none.
QString TypeName(const QString& types) { return QString("coalesce(NULLIF(p.phrase, ''), %1.type_name)").arg(types); }
// A LEFT JOIN keeps a type that has no phrase in that language, and TypeName then falls back to
// the stored type_name.
QString PhraseJoin(const QString& types) {
  return QString(
             "LEFT JOIN &shema.v_jvr_phrases p ON p.id = %1.type_id AND p.type_id = 4 "
             "AND p.lang_id = CAST(:PLANGID AS integer)")
      .arg(types);
}

}  // namespace

// Keeps the clock time of `now`, so the range is exactly 30 days long.
JournalPeriod EventsJournalPeriod(const QDateTime& now) { return {now.addDays(-30), now}; }

JournalPeriod FeedbackPeriod(const QDateTime& now) {
  // A moment at 14:05 gives an end of 23:59:59.999 that day and a begin 30 days earlier at
  // 23:59:59.999.
  const QDateTime end(now.date(), QTime(23, 59, 59, 999));
  return {end.addDays(-30), end};
}

// Milliseconds are dropped: an end of 23:59:59.999 is passed as 23:59:59.
db::Timestamp Stamp(const QDateTime& moment) {
  const QDate d = moment.date();
  const QTime t = moment.time();
  return db::Timestamp{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

QString EventsJournalSql() {
  // jvr_rows__v_jvr_events_journal__journal_date: made by db/web/195_regional_rows.sql from its key list.
  return "SELECT j.journal_id, j.event_type_id, " + Translated("j.event_type_name") +
         " AS event_type_name, j.journal_date, j.user_name, " + Translated("j.param_name") +
         " AS param_name, j.param_value_before, j.param_value_after, j.object_name, j.emitent_id, j.filial_id, "
         "j.cln_type, " +
         Translated("j.cln_type_str") +
         " AS cln_type_str, j.owner_name\n"
         "  FROM &shema.jvr_rows__v_jvr_events_journal__journal_date(CAST(:PDATEBEGIN AS timestamp), "
         "CAST(:PDATEEND AS timestamp)) j\n"
         "&ORDER &FIELD";
}

QString FeedbackMessagesSql() {
  // jvr_rows__v_jvr_feedback_msg__message_date: made by db/web/195_regional_rows.sql from its key list.
  return "SELECT v.message_num, v.message_date, v.ip_client, v.name_client, v.email_client, v.email_admin, "
         "v.text_msg, " +
         TypeName("v") +
         " AS type_name, v.login_name\n"
         "  FROM &shema.jvr_rows__v_jvr_feedback_msg__message_date(CAST(:PDATESTART AS timestamp), "
         "CAST(:PDATEEND AS timestamp)) v\n  " +
         PhraseJoin("v") +
         "\n WHERE v.type_id = CAST(:PTYPEID AS integer) OR CAST(:PTYPEID AS integer) = -1\n&ORDER &FIELD";
}

QString MessageTypesSql() {
  // The ordering macro applies to the whole UNION ALL, so the -1 row is sorted by type_id together
  // with the real types.
  return "SELECT -1 AS type_id, CAST(:RESALL AS varchar) AS type_name\nUNION ALL\nSELECT t.type_id, " + TypeName("t") +
         "\n  FROM &shema.v_jvr_type_feedback_msg t\n  " + PhraseJoin("t") + "\n&ORDER &FIELD";
}

}  // namespace jvr::webadmin

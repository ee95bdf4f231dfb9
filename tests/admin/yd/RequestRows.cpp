/*
 * Test helpers that, as the schema owner, put YD requests of four kinds straight into their
 * tables, read back how they ended, and remove them. AddRequest and Outcome map each RequestKind
 * to the same table, id column and answer kind. Recharge and debit share the payment table and are
 * told apart by DR or DD. CleanupRequests deletes one fixed id range from the four request tables
 * and from yd_request_result, where the answers lie.
 */
#include "tests/admin/yd/RequestRows.h"

#include "tests/admin/yd/YDAdminTestDb.h"

namespace jvr::ydadmin::test {

// Only ids from 993001 to 994999 are removed, so tests must draw their request ids from that range
// or their rows outlive the cleanup.
void CleanupRequests() {
  auto owner = OwnerSession();
  (void)owner->Execute("delete from jvr_yd_payment_request where request_id between 993001 and 994999");
  (void)owner->Execute("delete from jvr_yd_oil_request where oil_request_id between 993001 and 994999");
  (void)owner->Execute("delete from jvr_yd_ilo_card_request where request_id between 993001 and 994999");
  (void)owner->Execute("delete from yd_request_result where request_id between 993001 and 994999");
}

void AddRequest(RequestKind kind, int id, int state, bool withBegin, const std::string& dateOf, int clientType) {
  const db::Params p{{"id", std::int64_t{id}},
                     {"state", std::int64_t{state}},
                     {"dateof", dateOf},
                     {"ctype", std::int64_t{clientType}}};
  // When the bound date is NULL, coalesce falls back to the current time cut to whole seconds.
  const std::string when = "coalesce(cast(:dateof as timestamp), localtimestamp(0))";
  switch (kind) {
    case RequestKind::Recharge:
    case RequestKind::Debit:
      // The two payment kinds differ only in the kind column, DR or DD. Client 1001 and amount 10
      // are fixed for every row.
      OwnerExecute(std::string("insert into jvr_yd_payment_request (kind, request_id, client_id, client_type, amount, "
                               "date_of, request_state_id) values ('") +
                       (kind == RequestKind::Recharge ? "DR" : "DD") + "', :id, 1001, :ctype, 10, " + when +
                       ", :state)",
                   p);
      break;
    case RequestKind::LimitChange:
      // When withBegin is false, date_begin is stored as NULL instead of the fixed start
      // timestamp.
      OwnerExecute(
          "insert into jvr_yd_oil_request (oil_request_id, client_id, client_type, amount, date_of, date_begin, "
          "request_state_id) values (:id, 1001, :ctype, 10, " +
              when + ", " + (withBegin ? "timestamp '2026-12-20 15:30:00'" : "NULL") + ", :state)",
          p);
      break;
    case RequestKind::OnlineCardLimit:
      OwnerExecute(
          "insert into jvr_yd_ilo_card_request (request_id, client_id, client_type, daily_limit, date_of, "
          "request_state_id) values (:id, 1001, :ctype, 10, " +
              when + ", :state)",
          p);
      break;
  }
}

// Reads "state/cause" from the request row and the same from its answer row, joined by a space. A
// NULL cause leaves the part after the slash empty, so state 1 without a cause gives "1/".
std::string Outcome(RequestKind kind, int id) {
  const db::Params p{{"id", std::int64_t{id}}};
  const char* table = "";
  const char* key = "request_id";
  const char* answerKind = "";
  std::string only;
  switch (kind) {
    case RequestKind::Recharge:
    case RequestKind::Debit:
      table = "jvr_yd_payment_request";
      answerKind = kind == RequestKind::Recharge ? "DR" : "DD";
      // This kind filter picks the DR or the DD row when both kinds use the same request_id.
      only = std::string(" and kind = '") + answerKind + "'";
      break;
    case RequestKind::LimitChange:
      table = "jvr_yd_oil_request";
      key = "oil_request_id";
      answerKind = "OIL";
      break;
    case RequestKind::OnlineCardLimit:
      table = "jvr_yd_ilo_card_request";
      answerKind = "ONL_LIM";
      break;
  }
  const std::string request =
      OwnerValue(std::string("select request_state_id || '/' || coalesce(cancel_cause_id::text, '') from ") + table +
                     " where " + key + " = :id" + only,
                 p);
  const std::string answer = OwnerValue(
      std::string("select request_state_id || '/' || coalesce(cancel_cause_id::text, '') from yd_request_result "
                  "where kind = '") +
          answerKind + "' and request_id = :id",
      p);
  // OwnerValue gives an empty string when no answer row exists, and that shows as "-". For
  // example, a request in state 1 with no answer gives "1/ -".
  return request + " " + (answer.empty() ? "-" : answer);
}

}  // namespace jvr::ydadmin::test

/*
 * Wraps the three subscription procedures, sending the client or subscription id, the end date and
 * the comment by name. Only creation reads an answer back; change and delete discard theirs.
 */
#include "admin/web/clients/DescribeCalls.h"

#include "platform/db/Session.h"

namespace jvr::webadmin {

bool CreateDescribe(db::Session& session, std::int64_t clientId, const db::Timestamp& end, const std::string& comment) {
  const db::CallResult answer = session.Call(
      "JVR_UTILS.CREATE_DESCRIBE", db::Params{{"P_CLIENT_ID", clientId}, {"P_DATE_END", end}, {"P_COMMENT", comment}});
  // The output P_ERROR equal to "1" marks an existing subscription with this end; any other value
  // counts as created.
  return answer.Out("P_ERROR").AsString() != "1";
}

// No answer is read; a failure is whatever session.Call raises.
void ChangeDescribe(db::Session& session, std::int64_t describeId, const db::Timestamp& end,
                    const std::string& comment) {
  (void)session.Call("JVR_UTILS.CHANGE_DESCRIBE",
                     db::Params{{"P_DESCRIBE_ID", describeId}, {"P_DATE_END", end}, {"P_COMMENT", comment}});
}

void DeleteDescribe(db::Session& session, std::int64_t describeId) {
  (void)session.Call("JVR_UTILS.DELETE_DESCRIBE", db::Params{{"P_DESCRIBE_ID", describeId}});
}

}  // namespace jvr::webadmin

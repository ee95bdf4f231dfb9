/*
 * Turns a session into the three SideParams callbacks, each a call to one of the database's config
 * procedures. The lambdas hold the session by reference, so it must outlive the returned object.
 */
#include "tests/admin/web/WebConfigParams.h"

#include "platform/db/Session.h"

namespace jvr::webadmin::test {

admincommon::SideParams ConfigParams(db::Session& session) {
  return {[&session](const std::string& name) {
            return session.Call("JVR_UTILS.GET_JVR_CONFIGS", {{"P_PARAM_NAME", name}}).Result().AsString();
          },
          [&session](const std::string& name, const std::string& value) {
            (void)session.Call("JVR_UTILS.SET_JVR_CONFIGS", {{"P_PARAM_NAME", name}, {"P_PARAM_VAL", value}});
          },
          [&session](const std::string& name) {
            // Only a result of exactly 1 counts as set.
            return session.Call("JVR_UTILS.CONFIG_IS_SET", {{"P_PARAM_NAME", name}}).Result().AsInt() == 1;
          }};
}

}  // namespace jvr::webadmin::test

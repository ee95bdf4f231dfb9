/*
 * Sends edited greatest limits and the "load defaults" request to the database as JVR_UTILS stored
 * calls. Each public function builds its own parameter set and hands it to db::CallInUnitOfWork
 * together with the routine name. The update calls share SetLimits, so day, week and month always
 * reach the database as rounded numeric texts.
 */
#include "admin/web/limits/MaxLimitCalls.h"

#include "admin/web/limits/MaxLimitRules.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webadmin {

namespace {

// Adds P_DAY, P_WEEK and P_MONTH to `params` and returns the same object, so a call can pass it
// inline. With 0 decimals, a day limit of 1500.6 goes as "1501".
db::Params& SetLimits(db::Params& params, const LimitTriple& limits, int decimals) {
  return params.Set("P_DAY", LimitText(limits.day, decimals))
      .Set("P_WEEK", LimitText(limits.week, decimals))
      .Set("P_MONTH", LimitText(limits.month, decimals));
}

}  // namespace

// Keys the row by the service's web id alone; which emitent it belongs to is not passed.
void UpdateEmitentMaxLimit(db::Session& session, std::int64_t serviceWebId, const LimitTriple& limits, int decimals) {
  db::Params params{{"P_SERVICE_ID_WEB", serviceWebId}};
  db::CallInUnitOfWork(session, "JVR_UTILS.UPD_EMITENT_MAX_LIMIT", SetLimits(params, limits, decimals));
}

// Keys the row by client and service. The limit parameters are added after the two keys by
// SetLimits.
void UpdateClientMaxLimit(db::Session& session, std::int64_t clientWebId, std::int64_t serviceWebId,
                          const LimitTriple& limits, int decimals) {
  db::Params params{{"P_CLIENT_WEB_ID", clientWebId}, {"P_SERVICE_ID_WEB", serviceWebId}};
  db::CallInUnitOfWork(session, "JVR_UTILS.UPD_CLIENT_MAX_LIMIT", SetLimits(params, limits, decimals));
}

// Sends only the client's id. The stored routine decides which values it replaces.
void LoadMaxLimitsDefaults(db::Session& session, std::int64_t clientWebId) {
  db::CallInUnitOfWork(session, "JVR_UTILS.LOAD_MAX_LIMITS_DEFAULTS", db::Params{{"P_CLIENT_WEB_ID", clientWebId}});
}

}  // namespace jvr::webadmin

#pragma once

#include <cstdint>

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// The greatest day, week and month limit of one service.
struct LimitTriple {
  double day = 0;
  double week = 0;
  double month = 0;
};

// Each call is a unit of work of its own: committed, or rolled back and thrown again. The values
// go as numeric texts of `decimals` places, never through a float.
void UpdateEmitentMaxLimit(db::Session& session, std::int64_t serviceWebId, const LimitTriple& limits, int decimals);
void UpdateClientMaxLimit(db::Session& session, std::int64_t clientWebId, std::int64_t serviceWebId,
                          const LimitTriple& limits, int decimals);
// The client follows his emitent's values again.
void LoadMaxLimitsDefaults(db::Session& session, std::int64_t clientWebId);

}  // namespace jvr::webadmin

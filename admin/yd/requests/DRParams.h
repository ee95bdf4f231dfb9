#pragma once

#include <string>

#include "platform/db/Value.h"

namespace jvr::db {
class Session;
}

namespace jvr::ydadmin {

// The parameters of the requests window (v_jvr_yd_dr_params); a parameter not stored reads 0.
struct DRParams {
  double DR_PERIOD_DAYS = 0;
  double DR_PRICE = 0;
  double DR_SHOW_SETTINGS = 0;
  double DR_AUTO_CONFIRM = 0;
  double OIL_PERIOD_DAYS = 0;
  double OIL_AUTO_CONFIRM = 0;
};

// A flag is on only when its value, cut to a whole number, is exactly 1.
[[nodiscard]] bool DRFlagOn(double value) noexcept;

// One parameter by name; 0 when the view does not hold it.
[[nodiscard]] double GetDRParam(db::Session& session, const std::string& name);
[[nodiscard]] DRParams ReadDRParams(db::Session& session);
// The six parameters (SET_DR_PARAMS) in one unit of work, in the order DR_PERIOD_DAYS, DR_PRICE,
// DR_SHOW_SETTINGS, DR_AUTO_CONFIRM, OIL_PERIOD_DAYS, OIL_AUTO_CONFIRM; all or none.
void SaveDRParams(db::Session& session, const DRParams& params);

// The date of `t` plus whole days, at midnight.
[[nodiscard]] db::Timestamp DayPlus(const db::Timestamp& t, int days);

// Period and price proposed when requests are accepted: from `today` (midnight) to today plus the
// whole days of DR_PERIOD_DAYS, at DR_PRICE (a negative price counts as 0).
struct ProposedTerms {
  db::Timestamp begin;
  db::Timestamp end;
  double price = 0;
};
[[nodiscard]] ProposedTerms ProposeTerms(const DRParams& params, const db::Timestamp& today);

}  // namespace jvr::ydadmin

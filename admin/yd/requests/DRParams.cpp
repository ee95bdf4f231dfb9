/*
 * Reads and writes the requests window's numeric parameters and derives the proposed terms from
 * them. Reading runs one query per name through GetDRParam. Saving sends each of the six through a
 * package call, all inside one unit of work committed after the last call. DayPlus does calendar
 * arithmetic on year, month and day only, and ProposeTerms uses it for the period.
 */
#include "admin/yd/requests/DRParams.h"

#include <chrono>
#include <cmath>

#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::ydadmin {

// The value is truncated first, so 1.7 counts as on, while 0.9, 2 and -1 count as off.
bool DRFlagOn(double value) noexcept { return std::trunc(value) == 1.0; }

double GetDRParam(db::Session& session, const std::string& name) {
  const db::RowSet rows =
      session.Query("select dr_param_value from v_jvr_yd_dr_params where dr_param_name = :name", {{"name", name}});
  if (rows.Empty()) return 0;
  const db::Field value = rows.First("DR_PARAM_VALUE");
  // A null value reads as 0, like a missing row. Other values are parsed by std::stod, which
  // throws on text that is not a number.
  return value.IsNull() ? 0 : std::stod(value.AsString());
}

DRParams ReadDRParams(db::Session& session) {
  return {GetDRParam(session, "DR_PERIOD_DAYS"),   GetDRParam(session, "DR_PRICE"),
          GetDRParam(session, "DR_SHOW_SETTINGS"), GetDRParam(session, "DR_AUTO_CONFIRM"),
          GetDRParam(session, "OIL_PERIOD_DAYS"),  GetDRParam(session, "OIL_AUTO_CONFIRM")};
}

void SaveDRParams(db::Session& session, const DRParams& params) {
  const std::pair<const char*, double> values[] = {
      {"DR_PERIOD_DAYS", params.DR_PERIOD_DAYS},     {"DR_PRICE", params.DR_PRICE},
      {"DR_SHOW_SETTINGS", params.DR_SHOW_SETTINGS}, {"DR_AUTO_CONFIRM", params.DR_AUTO_CONFIRM},
      {"OIL_PERIOD_DAYS", params.OIL_PERIOD_DAYS},   {"OIL_AUTO_CONFIRM", params.OIL_AUTO_CONFIRM}};
  db::UnitOfWork work(session);
  for (const auto& [name, value] : values) {
    (void)session.Call("JVR_EXPORT_OUT_PACK.SET_DR_PARAMS", {{"P_PARAM_NAME", name}, {"P_PARAM_VALUE", value}});
  }
  work.Commit();
}

db::Timestamp DayPlus(const db::Timestamp& t, int days) {
  using namespace std::chrono;
  // Month ends and leap years roll over through sys_days: 2024-02-28 plus 2 days gives 2024-03-01.
  // Any time of day in t is dropped.
  const sys_days day = sys_days{year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                               std::chrono::day{static_cast<unsigned>(t.day)}}} +
                       std::chrono::days{days};
  const year_month_day ymd{day};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

ProposedTerms ProposeTerms(const DRParams& params, const db::Timestamp& today) {
  ProposedTerms terms;
  terms.begin = DayPlus(today, 0);
  // Only whole days count: DR_PERIOD_DAYS 30.9 gives today plus 30, and a negative value puts the
  // end before the begin.
  terms.end = DayPlus(today, static_cast<int>(std::trunc(params.DR_PERIOD_DAYS)));
  terms.price = params.DR_PRICE < 0 ? 0 : params.DR_PRICE;
  return terms;
}

}  // namespace jvr::ydadmin

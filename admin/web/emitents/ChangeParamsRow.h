#pragma once

#include <string>

#include "admin/web/emitents/EmitentsCalls.h"

namespace jvr::data {
class DataSet;
}

namespace jvr::webadmin {

// The current emitent of the emitent list as the dialogs read it: its web id, its name decoded,
// its exchange channel and its billing settings (the VAT as the list's text).
struct EmitentRow {
  int emitentIdWeb = 0;
  std::string name;
  EmitentChangeParams change;
  bool useBilling = false;
  std::string billingPrefix;
  std::string billingServiceName;  // decoded
  std::string billingVat;          // as the database writes it ("18", "18.5"), empty for NULL
};

[[nodiscard]] EmitentRow ReadEmitentRow(const data::DataSet& list);

}  // namespace jvr::webadmin

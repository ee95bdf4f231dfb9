#pragma once

#include <cstdint>
#include <string>

#include "admin/web/WindowDoor.h"
#include "admin/web/limits/MaxLimitCalls.h"

namespace jvr::webadmin {

// The greatest day, week and month limits a client may set on each service: the emitent's own,
// shown modally over its web id.
void ShowEmitentMaxLimits(QWidget* owner, TdmMain& dm, std::int64_t emitentWebId);
// Those of one client, falling back on its emitent's where the client has none.
void ShowClientMaxLimits(QWidget* owner, TdmMain& dm, std::int64_t clientWebId);

// Opened by the group's own windows: the dialog over one service's limits (`decimals` places, the
// greatest value by `isCurrency`): true when OK was pressed; `limits` holds the dialog's values in
// any case.
bool EditMaxLimit(QWidget* owner, int decimals, const std::string& serviceName, bool isCurrency, LimitTriple& limits);

}  // namespace jvr::webadmin

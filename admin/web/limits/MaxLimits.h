#pragma once

#include <cstdint>

class QWidget;

namespace jvr::webadmin {

class TdmMain;

// The greatest day, week and month limits a client may set on each service: the emitent's own,
// shown modally over its web id.
void ShowEmitentMaxLimits(QWidget* owner, TdmMain& dm, std::int64_t emitentWebId);
// Those of one client, falling back on its emitent's where the client has none.
void ShowClientMaxLimits(QWidget* owner, TdmMain& dm, std::int64_t clientWebId);

}  // namespace jvr::webadmin

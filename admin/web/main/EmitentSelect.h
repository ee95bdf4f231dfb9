#pragma once

#include <optional>

class QWidget;

namespace jvr::webadmin {

class TdmMain;

// The emitent choice (TfrmSelectEmitent) over the emitents the user may see: every emitent, or only
// those of the proven manager. Opens on `currentEmitentId`; answers the chosen emitent's web id,
// nothing when it was cancelled. The data module's emitent list does not move.
std::optional<int> ShowSelectEmitent(TdmMain& dm, bool allEmitents, int currentEmitentId, QWidget* parent = nullptr);

}  // namespace jvr::webadmin

#pragma once

class QWidget;

namespace jvr::webadmin {

class TdmMain;

// The dialogs of the emitent settings over the current row of the data module's emitent list.
// OK stores what changed in a unit of work of its own (nothing when nothing changed); a refusal
// of the database goes on to the caller. True when something was stored.
bool EditEmitChangeParams(QWidget* owner, TdmMain& dm);
bool EditBillingSettings(QWidget* owner, TdmMain& dm);

}  // namespace jvr::webadmin

#pragma once

class QLineEdit;

namespace jvr::webadmin {

// An edit that takes input is white; one that does not is read-only on the button face.
void SetEditable(QLineEdit& edit, bool editable);
// The same for an edit that is switched off as a whole (disabled, on the button face).
void SetUsable(QLineEdit& edit, bool usable);

}  // namespace jvr::webadmin

#pragma once

// What every window group's door (`<group>/<Group>Windows.h`) names: the owner of a window and the
// data module other groups open it over.
class QWidget;

namespace jvr::ydadmin {
class TdmMain;
}

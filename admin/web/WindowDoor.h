#pragma once

// What every window group's door (`<group>/<Group>Windows.h`) names: the owner of a window, the
// data module other groups open it over, and the session the group's own windows pass on.
class QWidget;

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {
class TdmMain;
}

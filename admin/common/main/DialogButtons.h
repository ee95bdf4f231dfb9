#pragma once

#include "ComUnits/widgets/ButtonRow.h"

namespace jvr::admincommon {

// The OK and Cancel row of the programs' small dialogs is the framework's (ComUnits/widgets/ButtonRow.h).
using comunits::OkCancelRow;

}  // namespace jvr::admincommon

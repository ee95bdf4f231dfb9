/*
 * Pushes the wait cursor on construction and pops it on destruction; Qt stacks override cursors,
 * so nested BusyCursors restore in turn.
 */
#include "ComUnits/widgets/BusyCursor.h"

#include <QApplication>

namespace jvr::comunits {

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace jvr::comunits

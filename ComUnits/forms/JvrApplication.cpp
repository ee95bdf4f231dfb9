/*
 * Runs each event delivery inside Guard so that an exception from a handler does not end the
 * program; the constructor also registers the grid dialogs once for the application.
 */
#include "ComUnits/forms/JvrApplication.h"

#include <QWidget>

#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/griddialogs/Gridmesk.h"

namespace jvr::comunits {

JvrApplication::JvrApplication(int& argc, char** argv) : QApplication(argc, argv) { RegisterGridDialogs(); }

bool JvrApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  // If delivery throws, handled keeps its false value, so the event counts as not handled.
  Guard(qobject_cast<QWidget*>(receiver), [&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace jvr::comunits

#include "ComUnits/forms/JvrApplication.h"

#include <QWidget>

#include "ComUnits/forms/Guard.h"

namespace jvr::comunits {

bool JvrApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  Guard(qobject_cast<QWidget*>(receiver), [&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace jvr::comunits

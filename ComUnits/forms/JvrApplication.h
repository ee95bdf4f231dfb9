#pragma once

#include <QApplication>

namespace jvr::comunits {

// The application object of the administration programs: an exception that escaped every guard
// is shown and the event it came from dropped, instead of ending the program.
class JvrApplication : public QApplication {
 public:
  JvrApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace jvr::comunits

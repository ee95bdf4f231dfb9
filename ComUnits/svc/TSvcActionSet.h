#pragma once

#include <array>

#include <QAction>
#include <QObject>
#include <QPointer>

namespace jvr::comunits {

class TSvcControler;

// The start, restart, stop and pause actions of one controller: executing one runs the
// controller's command; the controller's polls enable them:
//   Start:   stopped or paused, and not disabled
//   Stop:    started or paused, and stop accepted
//   Restart: started or paused, stop accepted, and not disabled
//   Pause:   started, pause accepted, and not disabled
// A new action set has all its actions disabled. An action that is destroyed is forgotten.
class TSvcActionSet : public QObject {
  Q_OBJECT
 public:
  enum Index { kStart = 0, kRestart = 1, kStop = 2, kPause = 3 };

  explicit TSvcActionSet(QObject* owner = nullptr);

  [[nodiscard]] QAction* Action(Index index) const { return actions_[index]; }
  void SetAction(Index index, QAction* action);
  [[nodiscard]] QAction* Start() const { return Action(kStart); }
  [[nodiscard]] QAction* Restart() const { return Action(kRestart); }
  [[nodiscard]] QAction* Stop() const { return Action(kStop); }
  [[nodiscard]] QAction* Pause() const { return Action(kPause); }

  [[nodiscard]] TSvcControler* Controler() const { return controler_; }
  void SetControler(TSvcControler* controler);

  // Enables the actions by the controller's state and binds them to it; nothing without one.
  void Refresh();

 private:
  std::array<QPointer<QAction>, 4> actions_;
  std::array<QMetaObject::Connection, 4> bound_;
  QPointer<TSvcControler> controler_;

  void Execute(Index index);
};

}  // namespace jvr::comunits

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QPointer>

#include "ComUnits/svc/SvcBackendFactory.h"
#include "ComUnits/svc/TSvcThreadControler.h"
#include "platform/svcctl/SvcTypes.h"

class QTimer;

namespace jvr::comunits {

class TSvcActionSet;

// Watches one service of this computer for a dialog: polls it every 100 ms, shows its state in
// a label and its start type in a combo box (choosing an item changes the start type), enables
// the actions of its action set and runs the commands on threads of their own.
class TSvcControler : public QObject {
  Q_OBJECT
 public:
  using NotifyEvent = std::function<void(QObject* sender)>;
  using StatusAfterEvent = std::function<void(QObject* sender, svcctl::TSvcStatus status)>;
  // How a failed command or start-type change is reported; by default an error box.
  using ErrorEvent = std::function<void(QObject* sender, const std::string& error)>;

  explicit TSvcControler(QObject* owner = nullptr);
  ~TSvcControler() override;  // stops a running command and joins it

  [[nodiscard]] const std::string& ServiceName() const noexcept { return serviceName_; }
  void SetServiceName(const std::string& name);
  [[nodiscard]] QComboBox* ComboRunType() const noexcept { return combo_; }
  void SetComboRunType(QComboBox* combo);
  [[nodiscard]] QLabel* ServiceLabel() const noexcept { return label_; }
  void SetServiceLabel(QLabel* label);
  [[nodiscard]] svcctl::TSvcLabelSet LabelSet() const noexcept { return labelSet_; }
  void SetLabelSet(svcctl::TSvcLabelSet labelSet);
  [[nodiscard]] bool RunTypeInLabel() const noexcept { return runTypeInLabel_; }
  void SetRunTypeInLabel(bool on);
  [[nodiscard]] TSvcActionSet* Actions() const noexcept { return actions_; }
  void SetActions(TSvcActionSet* actions);

  [[nodiscard]] svcctl::TSvcStatus Status() const noexcept { return info_.Status; }
  [[nodiscard]] svcctl::TSvcAccesses AccessTypes() const noexcept { return info_.Accesses; }
  [[nodiscard]] svcctl::TSvcRunType RunType() const noexcept { return info_.RunType; }
  [[nodiscard]] const std::string& ExePath() const noexcept { return info_.ExePath; }
  [[nodiscard]] const std::string& DisplayName() const noexcept { return info_.DisplayName; }

  NotifyEvent OnBeforeStatusUpdate;
  StatusAfterEvent OnAfterStatusUpdate;
  NotifyEvent OnBeforeSvcStart;
  NotifyEvent OnAfterSvcStart;
  ErrorEvent OnCommandError;

  // Start issues start when stopped, continue when paused, nothing otherwise; the others issue
  // their command whatever the state. Commands run on their own thread.
  void Start();
  void Stop();
  void Pause();
  void Restart();
  void RunCommand(SvcCommand command);
  // One poll.
  void UpdateStatus();

  [[nodiscard]] QTimer* Timer() const noexcept { return timer_; }
  // True while a command of this controller runs.
  [[nodiscard]] bool Busy() const;

 signals:
  // A command ended (empty error: it reached its state), after the poll that followed it.
  void commandFinished(int command, const QString& error);

 private:
  std::string serviceName_;
  QPointer<QComboBox> combo_;
  QPointer<QLabel> label_;
  QPointer<TSvcActionSet> actions_;
  svcctl::TSvcLabelSet labelSet_ = svcctl::slsRussian;
  bool runTypeInLabel_ = false;
  svcctl::TSvcInfo info_;
  bool polled_ = false;
  QTimer* timer_;
  std::unique_ptr<svcctl::SvcBackend> backend_;  // the main thread's own
  std::vector<std::unique_ptr<TSvcThreadControler>> commands_;

  void Poll();
  void RefreshLabel();
  void RefillCombo();
  void ComboChanged(int index);
  void CommandEnded(SvcCommand command, const std::string& error);
  void ReportError(const std::string& error);
  template <class Handler>
  void RunEvent(Handler&& handler);
  svcctl::SvcBackend* Backend();
  void Reap();
};

}  // namespace jvr::comunits

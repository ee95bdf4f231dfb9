/*
 * Polls one service every 100 ms through a backend made lazily on the main thread. Each poll
 * updates the label, the start-type combo and the action set. Commands run as TSvcThreadControler
 * objects in commands_, each given its own factory copy. When one ends, CommandEnded reaps
 * finished commands, forces a fresh poll, reports any error and emits commandFinished. User
 * callbacks run through RunEvent, which stops the timer meanwhile so no poll re-enters while a
 * callback shows a dialog.
 */
#include "ComUnits/svc/TSvcControler.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "platform/svcctl/SvcManager.h"

namespace jvr::comunits {

using namespace jvr::svcctl;

namespace {

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

TSvcControler::TSvcControler(QObject* owner) : QObject(owner), timer_(new QTimer(this)) {
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] { Guard(nullptr, [this] { UpdateStatus(); }); });
  timer_->start();
  // An action set made on the same owner before this controller serves it.
  if (owner) {
    for (auto* set : owner->findChildren<TSvcActionSet*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!set->Controler()) {
        SetActions(set);
        break;
      }
    }
  }
}

TSvcControler::~TSvcControler() {
  timer_->stop();
  commands_.clear();  // each asks its command to stop and joins it
}

template <class Handler>
void TSvcControler::RunEvent(Handler&& handler) {
  // The timer restarts only if it was running, and the destructor restarts it even when the
  // handler throws. A nested RunEvent sees a stopped timer, so only the outermost restarts it.
  const bool active = timer_->isActive();
  timer_->stop();
  struct Restart {
    QTimer* timer;
    bool active;
    ~Restart() {
      if (active) timer->start();
    }
  } restart{timer_, active};
  std::forward<Handler>(handler)();
}

SvcBackend* TSvcControler::Backend() {
  if (!backend_) {
    try {
      backend_ = GetSvcBackendFactory()();
    } catch (const std::exception&) {
      // backend_ stays empty, so the next call tries the factory again.
      return nullptr;  // read as not installed; tried again at the next poll
    }
  }
  return backend_.get();
}

void TSvcControler::SetServiceName(const std::string& name) {
  if (name == serviceName_) return;
  serviceName_ = name;
  // Clearing polled_ makes the next poll refill the combo for the new service whatever its state.
  polled_ = false;
  UpdateStatus();
  RefreshLabel();
  RefillCombo();
}

void TSvcControler::SetComboRunType(QComboBox* combo) {
  if (combo == combo_) return;
  // Drops every connection from the previous combo so its selections no longer change this
  // service.
  if (combo_) disconnect(combo_, nullptr, this, nullptr);
  combo_ = combo;
  if (combo_) {
    connect(combo_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { Guard(combo_, [&] { ComboChanged(index); }); });
  }
  RefillCombo();
}

void TSvcControler::SetServiceLabel(QLabel* label) {
  if (label == label_) return;
  label_ = label;
}

void TSvcControler::SetLabelSet(TSvcLabelSet labelSet) {
  if (labelSet == labelSet_) return;
  labelSet_ = labelSet;
  if (actions_) actions_->Refresh();
  RefreshLabel();
}

void TSvcControler::SetRunTypeInLabel(bool on) {
  if (on == runTypeInLabel_) return;
  runTypeInLabel_ = on;
  RefreshLabel();
}

void TSvcControler::SetActions(TSvcActionSet* actions) {
  if (actions) actions->SetControler(this);
  actions_ = actions;
}

bool TSvcControler::Busy() const {
  for (const auto& c : commands_) {
    if (!c->Done()) return true;
  }
  return false;
}

void TSvcControler::UpdateStatus() {
  if (OnBeforeStatusUpdate) RunEvent([this] { OnBeforeStatusUpdate(this); });
  if (serviceName_.empty()) return;
  Poll();
  RefreshLabel();
  if (actions_) actions_->Refresh();
  if (OnAfterStatusUpdate) RunEvent([this] { OnAfterStatusUpdate(this, info_.Status); });
}

void TSvcControler::Poll() {
  TSvcInfo info;
  if (SvcBackend* backend = Backend()) info = SvcGetInfo(*backend, "", serviceName_);
  // The combo is refilled only on a change of status or start type, so a poll every 100 ms does
  // not reset the user's selection.
  const bool changed = !polled_ || info.Status != info_.Status || info.RunType != info_.RunType;
  info_ = std::move(info);
  polled_ = true;
  if (changed) RefillCombo();
}

void TSvcControler::RefreshLabel() {
  if (!label_) return;
  QString text = Text(StatusName(info_.Status, labelSet_));
  if (runTypeInLabel_) text += " - " + Text(RunTypeName(info_.RunType, labelSet_));
  label_->setText(text);
}

void TSvcControler::RefillCombo() {
  if (!combo_) return;
  // Blocks the combo's signals while it is rebuilt, so clearing and setting the index do not emit
  // anything.
  const QSignalBlocker block(combo_.data());
  combo_->clear();
  combo_->setEditable(false);
  // The items are auto, manual, disabled, then not-installed at index 3. The index is RunType -
  // srtAuto, or -1 for a start type below srtAuto.
  for (TSvcRunType t : {srtAuto, srtManual, srtDisabled}) combo_->addItem(Text(RunTypeName(t, labelSet_)));
  combo_->addItem(Text(StatusName(svsNotInstalled, labelSet_)));
  const bool installed = info_.Status != svsNotInstalled;
  combo_->setEnabled(installed);
  if (installed) {
    combo_->removeItem(3);
    combo_->setCurrentIndex(info_.RunType >= srtAuto ? info_.RunType - srtAuto : -1);
  } else {
    combo_->setCurrentIndex(3);
  }
}

void TSvcControler::ComboChanged(int index) {
  RunEvent([&] {
    // Only the three start-type items map to a start type; any other index skips the change but
    // still repolls.
    if (index < 0 || index > 2) return;
    const auto runType = static_cast<TSvcRunType>(index + srtAuto);
    if (runType != info_.RunType) {
      try {
        if (SvcBackend* backend = Backend()) SvcSetRunType(*backend, "", serviceName_, runType);
      } catch (const std::exception& e) {
        ReportError(e.what());
      }
    }
    polled_ = false;  // the combo shows what the service has now, also after a refusal
    UpdateStatus();
  });
}

void TSvcControler::Start() {
  RunEvent([this] {
    if (OnBeforeSvcStart) OnBeforeSvcStart(this);
  });
  // RunCommand does not change info_, so at most one of the two commands is issued.
  if (info_.Status == svsStopped) RunCommand(scStart);
  if (info_.Status == svsPaused) RunCommand(scContinue);
  RunEvent([this] {
    if (OnAfterSvcStart) OnAfterSvcStart(this);
  });
}

void TSvcControler::Stop() { RunCommand(scStop); }
void TSvcControler::Pause() { RunCommand(scPause); }
void TSvcControler::Restart() { RunCommand(scRestart); }

void TSvcControler::Reap() {
  // Destroys the thread objects of commands that have finished; running ones stay.
  std::erase_if(commands_, [](const auto& c) { return c->Done(); });
}

void TSvcControler::RunCommand(SvcCommand command) {
  try {
    Reap();
    // Each command gets a fresh copy of the factory, so its thread makes its own backend.
    commands_.push_back(std::make_unique<TSvcThreadControler>(
        this, command, serviceName_, labelSet_, GetSvcBackendFactory(),
        [this](SvcCommand done, const std::string& error) { CommandEnded(done, error); }));
  } catch (const std::exception& e) {
    // A failure to create the command is reported the same way as a command that failed.
    ReportError(e.what());
  }
}

void TSvcControler::CommandEnded(SvcCommand command, const std::string& error) {
  Guard(nullptr, [&] {
    Reap();
    // Forces a combo refill even if the status looks unchanged.
    polled_ = false;
    UpdateStatus();
    if (!error.empty()) ReportError(error);
    emit commandFinished(command, QString::fromStdString(error));
  });
}

void TSvcControler::ReportError(const std::string& error) {
  RunEvent([&] {
    // A set OnCommandError replaces the error box entirely.
    if (OnCommandError) {
      OnCommandError(this, error);
    } else {
      ShowErrorBox(nullptr, error);
    }
  });
}

}  // namespace jvr::comunits

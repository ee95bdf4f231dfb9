/*
 * Ties four QActions to a TSvcControler. Refresh recomputes which are enabled from the
 * controller's last poll and rebinds each trigger to Execute. The constructor pairs with the first
 * sibling controller that has no action set, as the controller's constructor does in reverse, so
 * the two can be made in either order on one owner.
 */
#include "ComUnits/svc/TSvcActionSet.h"

#include "ComUnits/svc/TSvcControler.h"

namespace jvr::comunits {

using namespace jvr::svcctl;

TSvcActionSet::TSvcActionSet(QObject* owner) : QObject(owner) {
  // Made on the owner of a controller that has no action set yet: it serves that controller.
  if (!owner) return;
  for (auto* controler : owner->findChildren<TSvcControler*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!controler->Actions()) {
      controler->SetActions(this);
      break;
    }
  }
}

void TSvcActionSet::SetAction(Index index, QAction* action) {
  // The old action's trigger is unbound before it is replaced, so it no longer runs a command.
  if (actions_[index]) QObject::disconnect(bound_[index]);
  actions_[index] = action;
  if (action) action->setEnabled(false);
  // With a controller already set, Refresh immediately enables the new action by the current
  // state.
  Refresh();
}

void TSvcActionSet::SetControler(TSvcControler* controler) {
  controler_ = controler;
  Refresh();
}

void TSvcActionSet::Refresh() {
  if (!controler_) return;
  const TSvcStatus status = controler_->Status();
  const TSvcAccesses access = controler_->AccessTypes();
  const bool notDisabled = controler_->RunType() != srtDisabled;
  const bool startedOrPaused = status == svsStarted || status == svsPaused;
  // The entries follow the Index order: start, restart, stop, pause. Only stop is allowed for a
  // disabled service.
  const std::array<bool, 4> enabled{
      (status == svsStopped || status == svsPaused) && notDisabled,
      startedOrPaused && access.Has(scaStop) && notDisabled,
      startedOrPaused && access.Has(scaStop),
      status == svsStarted && access.Has(scaPauseContinue) && notDisabled,
  };
  for (int i = 0; i < 4; ++i) {
    QAction* action = actions_[i];
    if (!action) continue;
    action->setEnabled(enabled[i]);
    // Refresh runs on each 100 ms poll, so the old connection is cut first. Without that, triggers
    // would pile up and one click would run the command many times.
    QObject::disconnect(bound_[i]);
    bound_[i] = connect(action, &QAction::triggered, this, [this, i] { Execute(static_cast<Index>(i)); });
  }
}

void TSvcActionSet::Execute(Index index) {
  if (!controler_) return;
  switch (index) {
    case kStart:
      controler_->Start();
      break;
    case kRestart:
      controler_->Restart();
      break;
    case kStop:
      controler_->Stop();
      break;
    case kPause:
      controler_->Pause();
      break;
  }
}

}  // namespace jvr::comunits

#include "ComUnits/widgets/ToolBarSeparators.h"

#include <QAction>
#include <QActionEvent>
#include <QToolBar>

#include "ComUnits/widgets/ToolBarFit.h"

namespace jvr::comunits {
namespace {

constexpr const char* kTidyName = "separatorTidy";

// Tidies its tool bar whenever the bar's actions change.
class SeparatorTidy : public QObject {
 public:
  explicit SeparatorTidy(QToolBar& bar) : QObject(&bar) { setObjectName(kTidyName); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (!tidying_ && (type == QEvent::ActionAdded || type == QEvent::ActionChanged || type == QEvent::ActionRemoved)) {
      // Separators shown or hidden here send ActionChanged themselves.
      tidying_ = true;
      TidySeparators(*static_cast<QToolBar*>(watched),
                     type == QEvent::ActionRemoved ? static_cast<QActionEvent*>(event)->action() : nullptr);
      tidying_ = false;
    }
    return false;
  }

 private:
  bool tidying_ = false;
};

}  // namespace

void TidySeparators(QToolBar& bar, const QAction* leaving) {
  QAction* pending = nullptr;  // the separator after the last item shown, not placed yet
  bool itemBefore = false;     // an item is shown since the start or since the last separator shown
  for (QAction* action : bar.actions()) {
    if (action == leaving) continue;
    if (action->isSeparator()) {
      if (itemBefore && !pending) {
        pending = action;
      } else {
        action->setVisible(false);
      }
      continue;
    }
    if (!action->isVisible()) continue;
    if (pending) {
      pending->setVisible(true);
      pending = nullptr;
    }
    itemBefore = true;
  }
  if (pending) pending->setVisible(false);
}

void KeepSeparatorsTidy(QToolBar& bar) {
  if (bar.findChild<QObject*>(kTidyName, Qt::FindDirectChildrenOnly)) return;
  bar.installEventFilter(new SeparatorTidy(bar));
  TidySeparators(bar);
}

void KeepToolBarsTidy(QWidget& window) {
  for (QToolBar* bar : window.findChildren<QToolBar*>()) {
    KeepSeparatorsTidy(*bar);
    KeepToolBarFitted(*bar);
  }
}

}  // namespace jvr::comunits

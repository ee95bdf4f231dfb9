#include "ComUnits/widgets/ToolBarFit.h"

#include <vector>

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>

namespace jvr::comunits {
namespace {

constexpr const char* kFitName = "toolBarFit";
// Set on a button this rule shows as its glyph alone; a glyph-only button without it is the
// window's own choice.
constexpr const char* kShortened = "toolBarFitShortened";

// The room the bar's buttons need along the bar, and the room it has.
int Needed(QToolBar& bar) {
  if (QLayout* layout = bar.layout()) layout->invalidate();
  const QSize hint = bar.sizeHint();
  return bar.orientation() == Qt::Horizontal ? hint.width() : hint.height();
}

int Room(const QToolBar& bar) { return bar.orientation() == Qt::Horizontal ? bar.width() : bar.height(); }

// Fits its tool bar whenever the bar is resized or its actions change.
class ToolBarFit : public QObject {
 public:
  explicit ToolBarFit(QToolBar& bar) : QObject(&bar) { setObjectName(kFitName); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (!fitting_ && (type == QEvent::Resize || type == QEvent::ActionAdded || type == QEvent::ActionChanged ||
                      type == QEvent::ActionRemoved)) {
      fitting_ = true;
      FitToolBar(*static_cast<QToolBar*>(watched));
      fitting_ = false;
    }
    return false;
  }

 private:
  bool fitting_ = false;
};

}  // namespace

void FitToolBar(QToolBar& bar) {
  const Qt::ToolButtonStyle style = bar.toolButtonStyle();
  if (style == Qt::ToolButtonIconOnly || style == Qt::ToolButtonTextOnly) return;
  // The buttons that may show their glyph alone, in the bar's order, each with its caption back. A
  // button the window itself shows as its glyph alone stays so.
  std::vector<QToolButton*> glyphed;
  for (QAction* action : bar.actions()) {
    if (action->isSeparator() || !action->isVisible() || action->icon().isNull()) continue;
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action));
    if (!button || button->defaultAction() != action) continue;
    if (button->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->property(kShortened).toBool()) continue;
    button->setToolButtonStyle(style);
    button->setProperty(kShortened, false);
    glyphed.push_back(button);
  }
  if (Room(bar) <= 0) return;  // not laid out yet
  for (auto last = glyphed.rbegin(); last != glyphed.rend() && Needed(bar) > Room(bar); ++last) {
    (*last)->setToolButtonStyle(Qt::ToolButtonIconOnly);
    (*last)->setProperty(kShortened, true);
  }
}

void KeepToolBarFitted(QToolBar& bar) {
  if (bar.findChild<QObject*>(kFitName, Qt::FindDirectChildrenOnly)) return;
  bar.installEventFilter(new ToolBarFit(bar));
  FitToolBar(bar);
}

}  // namespace jvr::comunits

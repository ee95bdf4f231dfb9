/*
 * Creates a named action owned and listed by the form, with an optional shortcut confined to the
 * form's focus and an optional guarded body.
 */
#include "ComUnits/widgets/FormAction.h"

#include <QAction>
#include <QWidget>

#include "ComUnits/dialogs/ConnectGuarded.h"

namespace jvr::comunits {

QAction* MakeFormAction(QWidget* form, const char* name, const QIcon& glyph, const QKeySequence& shortcut,
                        std::function<void()> body) {
  auto* action = new QAction(glyph, QString(), form);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) {
    action->setShortcut(shortcut);
    // The shortcut fires only while focus is inside the form, so two forms can share a key.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  if (body) ConnectGuarded(action, &QAction::triggered, form, std::move(body));
  // Listing the action on the form activates its shortcut without any menu or tool bar.
  form->addAction(action);
  return action;
}

}  // namespace jvr::comunits

#pragma once

#include <functional>

#include <QIcon>
#include <QKeySequence>

class QAction;
class QWidget;

namespace jvr::comunits {

// An action of `form`, named `name`, with its glyph and shortcut (the shortcut acts while the
// form or one of its children has the focus). Triggering it runs `body` under the form's slot
// guard; without a body it does nothing. The form owns the action and lists it (QWidget::actions),
// so its shortcut works before the action is put on a menu or tool bar. Texts come later, from the
// window's SetTexts.
QAction* MakeFormAction(QWidget* form, const char* name, const QIcon& glyph = {}, const QKeySequence& shortcut = {},
                        std::function<void()> body = {});

}  // namespace jvr::comunits

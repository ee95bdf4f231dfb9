/*
 * Opens the regional administrators window and the emitent picker for one manager. The picker's
 * marked rows go to the database-side AddEmitentsForManager in a single call. The picker is read
 * and destroyed before that call, so a refusal is shown over the owner with no dialog still open.
 */
#include "admin/web/managers/ManagersWindows.h"

#include <QApplication>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/managers/ManagersCalls.h"
#include "admin/web/managers/TfmManager.h"
#include "admin/web/managers/TfmSelectEmForManager.h"

namespace jvr::webadmin {

namespace {

// Prefix of the refusal message, joined to the refusal's own text by ": ".
constexpr const char* kAddError = "Ошибка при добавлении";

}  // namespace

void ShowManagers(QWidget* owner, TdmMain& dm) {
  // The form gets the data module's active scheme and session. Its modal result is ignored because
  // the form applies each change itself.
  auto form = comunits::MakeForm<TfmManager>(owner, comunits::Q(dm.ActiveScheme), &dm.Session());
  (void)comunits::ExecModal(*form);
}

bool AddEmitentsForManager(QWidget* owner, const std::string& schema, db::Session& session, std::int64_t managerId) {
  // The picker lists the emitents that are free for this manager's id.
  auto form = comunits::MakeForm<TfmSelectEmForManager>(owner, comunits::Q(schema), &session, managerId);
  // The rows are opened before the window is shown, so the list is filled when it appears.
  form->OpenRows();
  if (comunits::ExecModal(*form) != QDialog::Accepted) return false;
  // The marks are copied out while the form and its dataset still exist; the reset on the next
  // line destroys both.
  const std::vector<std::int64_t> marked = form->MarkedEmitents();
  form.reset();
  // Accepting with nothing marked makes no database call and counts as nothing added.
  if (marked.empty()) return false;
  try {
    // Overload resolution picks the ManagersCalls function by its argument types; this is not a
    // recursive call.
    AddEmitentsForManager(session, managerId, marked);
  } catch (const ManagerRefused& e) {
    // A plain message: no icon, the program's caption.
    (void)comunits::MessageDlgCaption(std::string(kAddError) + ": " + e.what(),
                                      QApplication::applicationName().toStdString(), comunits::mtCustom,
                                      comunits::kMbOK, owner);
    // Only ManagerRefused is caught here; any other exception leaves this function.
    return false;
  }
  return true;
}

}  // namespace jvr::webadmin

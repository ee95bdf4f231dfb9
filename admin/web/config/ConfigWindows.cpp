/*
 * Opens the web exchange settings dialog over the data module. It builds the connection from the
 * module's home, server, schema and default user. Stored settings are loaded with their read
 * warnings collected and shown first. Saving goes through SaveExchangeSettings on the module's
 * session. The dialog then runs modally.
 */
#include "admin/web/config/ConfigWindows.h"

#include <QString>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/DmMain.h"
#include "admin/web/ExchangeSettings.h"
#include "admin/web/config/TfmConfig.h"

namespace jvr::webadmin {

bool ShowExchangeSettings(QWidget* owner, TdmMain& dm, int serviceMode, bool connectionFile) {
  const ProgramConnection connection{dm.GetOraHome(), dm.GetServerName(), dm.ActiveScheme, dm.GetDefaultUser()};
  const admincommon::SideParams params = dm.Params();
  db::Session* session = &dm.Session();
  std::vector<std::string> warnings;
  auto form = comunits::MakeForm<TfmConfig>(owner, QString::fromStdString(dm.ActiveScheme), session, connection);
  form->SetParams(LoadExchangeSettings(params, connection, &warnings));
  form->ShowStoredSecrets(params);
  if (!warnings.empty()) {
    std::string text;
    // Joins the warnings one per line, with no leading line break.
    for (const auto& w : warnings) text += (text.empty() ? "" : "\n") + w;
    (void)comunits::MessageDlgLang(text, comunits::mtWarning, comunits::kMbOK, 0, owner);
  }
  // The handler keeps the session pointer and its own copy of the parameters, so the data module's
  // session must outlive the dialog.
  form->OnSave = [session, params](const TExchConfigParams& record) { SaveExchangeSettings(*session, params, record); };
  form->SetServiceMode(serviceMode);
  form->OfferConnectionFile(connectionFile);
  form->RefreshEmitents();
  // Save has stored the parameters already.
  return comunits::ExecModal(*form) == QDialog::Accepted;
}

}  // namespace jvr::webadmin

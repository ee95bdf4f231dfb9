/*
 * Opens the portal settings window on the main data module's session and language. It fills the
 * window with the stored parameters and whether secrets are readable, saves through
 * SavePortalSettings, and returns whether the window was accepted.
 */
#include "admin/web/portal/PortalDialogs.h"

#include <QDialog>

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/DmMain.h"
#include "admin/web/portal/TfmSettings.h"

namespace jvr::webadmin {

bool ShowPortalSettings(QWidget* owner, TdmMain& dm, std::function<void(int typeId)> editTranslation) {
  db::Session& session = dm.Session();
  auto form = comunits::MakeForm<TfmSettings>(owner, &session, dm.LanguageId);
  form->OnEditTranslation = std::move(editTranslation);
  form->SetValues(LoadPortalValues(dm.Params()));
  form->SetSecretsReadable(ReadsSecrets(session));
  form->OnSave = [&dm, &session](const PortalSettingsSave& save) {
    try {
      SavePortalSettings(session, dm.Params(), save);
    } catch (...) {
      // The kept parameters were read inside the unit of work that failed.
      dm.ForgetConfigParams();
      // The save error goes back to the form after the kept parameters are dropped.
      throw;
    }
  };
  return comunits::ExecModal(*form) == QDialog::Accepted;
}

}  // namespace jvr::webadmin

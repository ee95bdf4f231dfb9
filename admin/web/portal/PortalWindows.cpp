/*
 * Opens the portal settings window modally: fills it from the stored parameters, wires its
 * translation and save callbacks to the data module and its session, and returns whether the user
 * accepted it.
 */
#include "admin/web/portal/PortalWindows.h"

#include <QDialog>

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/DmMain.h"
#include "admin/web/help/HelpWindows.h"
#include "admin/web/portal/TfmSettings.h"

namespace jvr::webadmin {

bool ShowPortalSettings(QWidget* owner, TdmMain& dm) {
  db::Session& session = dm.Session();
  auto form = comunits::MakeForm<TfmSettings>(owner, &session, dm.LanguageId);
  // The window's own pointer is captured so a translation window opens over the settings window.
  form->OnEditTranslation = [&dm, window = form.get()](int typeId) {
    ShowPhraseTranslate(window, dm, PhraseType::FeedbackType, typeId);
  };
  form->SetValues(LoadPortalValues(dm.Params()));
  form->SetSecretsReadable(ReadsSecrets(session), [&dm](const std::string& key) { return dm.ConfigIsSet(key); });
  form->OnSave = [&dm, &session](const PortalSettingsSave& save) { SavePortalSettings(session, dm.Params(), save); };
  return comunits::ExecModal(*form) == QDialog::Accepted;
}

}  // namespace jvr::webadmin

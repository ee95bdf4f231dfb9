/*
 * Fills the scheme chooser form's captions from the program's text variables and from the message
 * dialog's apply and cancel texts. The values are read at the time of the call, so the form shows
 * whichever language was selected before it.
 */
#include "admin/web/SchemeChooserTexts.h"

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/forms/ShemaForm.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

comunits::ShemaFormTexts WebSchemeChooserTexts() {
  comunits::ShemaFormTexts texts;
  texts.FormCaption = vrstrShemesDB;
  texts.NewCaption = vrstrNewSheme;
  texts.DeleteCaption = rstrDelete;
  texts.ActivateCaption = vrstr_to_Activate;
  texts.ExitCaption = rstrExitShort;
  texts.ActiveLabel = vrstrActiveSheme;
  texts.RootText = vrstrEnableShemes;
  texts.NameLabel = rstrName;
  texts.OkCaption = comunits::DialogTexts().apply;
  texts.CancelCaption = comunits::DialogTexts().cancel;
  return texts;
}

}  // namespace jvr::webadmin

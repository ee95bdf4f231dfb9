/*
 * Fills the schema chooser's captions from the program's vocabulary. The Cancel and OK buttons
 * take the shared dialog texts for cancel and apply instead of texts of their own.
 */
#include "admin/yd/SchemeChooserTexts.h"

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/forms/ShemaForm.h"
#include "admin/yd/YDAdminTexts.h"

namespace jvr::ydadmin {

comunits::ShemaFormTexts YDSchemeChooserTexts() {
  comunits::ShemaFormTexts texts;
  texts.FormCaption = vrstrShemesDB;
  texts.NewCaption = vrstrNewSheme;
  texts.CancelCaption = comunits::DialogTexts().cancel;
  texts.OkCaption = comunits::DialogTexts().apply;
  texts.NameLabel = rstrfmEditLabel1;
  texts.RootText = vrstrEnableShemes;
  texts.ActiveLabel = vrstrActiveSheme;
  texts.ExitCaption = rstrExitShort;
  texts.ActivateCaption = vrstr_to_Activate;
  texts.DeleteCaption = vrstrDelete;
  return texts;
}

}  // namespace jvr::ydadmin

/*
 * Opens the help windows modally through MakeForm and ExecModal. Both web-names windows share one
 * template that carries the use-in-web check box in and out. The data-module overloads wrap that
 * template with a portal parameter, read before the window opens and written afterwards only when
 * it changed.
 */
#include "admin/web/help/HelpWindows.h"

#include <QCheckBox>
#include <QString>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/help/TfmSchemesForWeb.h"
#include "admin/web/help/TfmTermsForWeb.h"
#include "admin/web/help/TfrmHelpEdit.h"
#include "admin/web/help/TfrmPhraseTranslate.h"

namespace jvr::webadmin {

namespace {

template <class Form>
void ShowWebNames(QWidget* owner, db::Session& session, const std::string& schema, int programLanguage,
                  bool& useInWeb) {
  auto form = comunits::MakeForm<Form>(owner, QString::fromStdString(schema), &session, programLanguage);
  form->chkUseInWeb->setChecked(useInWeb);
  (void)comunits::ExecModal(*form);
  // The box is read after ExecModal whatever its result, so Cancel also keeps the box's state.
  useInWeb = form->chkUseInWeb->isChecked();
}

using WebNamesEntry = void (*)(QWidget*, db::Session&, const std::string&, int, bool&);

void ShowWithUseFlag(QWidget* owner, TdmMain& dm, const char* name, WebNamesEntry show) {
  // Any stored value other than "1" reads as unchecked.
  const bool before = dm.GetConfigParam(name) == "1";
  bool use = before;
  show(owner, dm.Session(), dm.ActiveScheme, dm.LanguageId, use);
  // The parameter is written only when the box changed, so a window closed without toggling leaves
  // it as it was, even when it holds a value other than "0" or "1".
  if (use != before) dm.SetConfigParam(name, use ? "1" : "0");
}

}  // namespace

int ShowHelpEdit(QWidget* owner, TdmMain& dm) {
  dm.oqHelpType->Close();
  auto form = comunits::MakeForm<TfrmHelpEdit>(owner, dm);
  return comunits::ExecModal(*form);
}

void ShowPhraseTranslate(QWidget* owner, TdmMain& dm, PhraseType type, int phraseId) {
  auto form = comunits::MakeForm<TfrmPhraseTranslate>(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session(),
                                                      type, phraseId);
  (void)comunits::ExecModal(*form);
}

void ShowSchemesForWeb(QWidget* owner, db::Session& session, const std::string& schema, int programLanguage,
                       bool& useInWeb) {
  ShowWebNames<TfmSchemesForWeb>(owner, session, schema, programLanguage, useInWeb);
}

void ShowTermsForWeb(QWidget* owner, db::Session& session, const std::string& schema, int programLanguage,
                     bool& useInWeb) {
  ShowWebNames<TfmTermsForWeb>(owner, session, schema, programLanguage, useInWeb);
}

void ShowSchemesForWeb(QWidget* owner, TdmMain& dm) {
  // &ShowSchemesForWeb resolves to the session overload, because only that overload matches
  // WebNamesEntry.
  ShowWithUseFlag(owner, dm, "USE_SCHEME_FOR_WEB", &ShowSchemesForWeb);
}

void ShowTermsForWeb(QWidget* owner, TdmMain& dm) { ShowWithUseFlag(owner, dm, "USE_TERMS_FOR_WEB", &ShowTermsForWeb); }

}  // namespace jvr::webadmin

/*
 * Opens the points, transaction-type and transaction-group windows, and the dialogs those windows
 * open in turn. Each is built with MakeForm on a schema and session and run with ExecModal. The
 * list windows take the data module's active scheme, session and query, with rights derived by
 * PointsRightsOf from the connected user's name. The main window's groups entry wraps the general
 * one: it reads USE_TRNTYPE_GROUP first, supplies a translator for phrase translations, and writes
 * the setting back only when the check box changed.
 */
#include "admin/web/points/PointsWindows.h"

#include <QCheckBox>
#include <QString>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/help/HelpWindows.h"
#include "admin/web/points/TfmPOSUpd.h"
#include "admin/web/points/TfmPOSes.h"
#include "admin/web/points/TfmTransactionGroups.h"
#include "admin/web/points/TfmTrnTypes.h"
#include "admin/web/points/TfmUpdTrnTypeInGroup.h"

namespace jvr::webadmin {

int ShowPOSes(QWidget* owner, TdmMain& dm) {
  auto form = comunits::MakeForm<TfmPOSes>(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session(), dm.oquPOSes,
                                           PointsRightsOf(dm.ConnectedUser));
  // The points of the main window's emitent, when it has one.
  if (dm.oqEmitentSelect->IsActive() && !dm.oqEmitentSelect->IsEmpty()) form->OpenList();
  return comunits::ExecModal(*form);
}

bool EditPos(QWidget* owner, const std::string& schema, db::Session& session, const PosRow& point) {
  auto form = comunits::MakeForm<TfmPOSUpd>(owner, QString::fromStdString(schema), &session);
  form->SetPoint(point);
  // TfmPOSUpd::accept closes with Accepted only after UpdatePos succeeded, so true means the point
  // is already written and committed.
  return comunits::ExecModal(*form) == QDialog::Accepted;
}

int ShowTrnTypes(QWidget* owner, TdmMain& dm) {
  auto form = comunits::MakeForm<TfmTrnTypes>(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session(),
                                              dm.oquTrnTypes, PointsRightsOf(dm.ConnectedUser));
  // Unlike ShowPOSes, the type list is opened unconditionally.
  form->OpenList();
  return comunits::ExecModal(*form);
}

int ShowTransactionGroups(QWidget* owner, TdmMain& dm, bool& useGroups, const PhraseTranslator& translator) {
  auto form = comunits::MakeForm<TfmTransactionGroups>(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session(),
                                                       dm.LanguageId, translator);
  form->cbUseTrnGroups->setChecked(useGroups);
  const int result = comunits::ExecModal(*form);
  // The box is read back whichever way the window closed, so `useGroups` follows the box even
  // after a cancel.
  useGroups = form->cbUseTrnGroups->isChecked();
  return result;
}

int ShowTransactionGroups(QWidget* owner, TdmMain& dm) {
  // A missing setting counts as 0. Only exactly 1 means the groups are in use.
  const bool used = dm.GetConfigInt("USE_TRNTYPE_GROUP").value_or(0) == 1;
  bool useGroups = used;
  const PhraseTranslator translate = [&dm](QWidget* window, int phraseType, int phraseId) {
    ShowPhraseTranslate(window, dm, static_cast<PhraseType>(phraseType), phraseId);
  };
  const int result = ShowTransactionGroups(owner, dm, useGroups, translate);
  // For example, stored 0 and the box ticked on close writes "1". An untouched box writes nothing.
  if (useGroups != used) dm.SetConfigParam("USE_TRNTYPE_GROUP", useGroups ? "1" : "0");
  return result;
}

int ShowTrnTypesInGroup(QWidget* owner, const std::string& schema, db::Session& session, int languageId, int groupId) {
  auto form =
      comunits::MakeForm<TfmUpdTrnTypeInGroup>(owner, QString::fromStdString(schema), &session, languageId, groupId);
  return comunits::ExecModal(*form);
}

}  // namespace jvr::webadmin

/*
 * Gives the portal's list windows the base form's texts plus the program's own words. Each
 * navigation, refresh, find, sort, filter and report action gets one string as both its text and
 * its tooltip, and the OK button reads as the short exit text. Every navigator gets the same hint
 * layout, and every grid gets the same interface class.
 */
#include "admin/web/help/TfmWebList.h"

#include <QAction>
#include <QPushButton>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/grid/DBNavigator.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

using comunits::Q;

TfmWebList::TfmWebList(QWidget* owner, const QString& schema, db::Session* session)
    : comunits::TMainBaseForm(owner, schema, session) {}

void TfmWebList::SetTexts() {
  comunits::TMainBaseForm::SetTexts();
  const comunits::DialogTextTable& dialog = comunits::DialogTexts();
  // The pairs point at the strings instead of holding copies, so the loop uses whatever the text
  // tables hold when SetTexts runs.
  const std::pair<QAction*, const std::string*> texts[] = {
      {pFirst, &dialog.firstRec}, {pPrev, &dialog.priorRec},       {pNext, &dialog.nextRec},
      {pLast, &dialog.lastRec},   {pRefresh, &dialog.refreshData}, {pFind, &rstrFind},
      {pSort, &rstrSort},         {pFilter, &rstrFilter},          {pReport, &rstrReport}};
  for (const auto& [action, text] : texts) {
    action->setText(Q(*text));
    action->setToolTip(Q(*text));
  }
  OkBtn->setText(Q(rstrExitShort));
}

void TfmWebList::SetNavigatorHints(comunits::DBNavigator* navigator) {
  const comunits::DialogTextTable& dialog = comunits::DialogTexts();
  // Hints are given by button position: first, prior, next and last, then five empty hints, then
  // refresh as the tenth.
  navigator->SetHints({Q(dialog.firstRec),
                       Q(dialog.priorRec),
                       Q(dialog.nextRec),
                       Q(dialog.lastRec),
                       {},
                       {},
                       {},
                       {},
                       {},
                       Q(dialog.refreshData)});
}

void TfmWebList::DynamicAssignGridIntClass(comunits::DBGrid*, comunits::GridIntClass& cls) {
  // The grid argument is not looked at, so every grid of these windows gets the same class.
  cls = comunits::GridIntClass::TTntDBGridIntObj;
}

}  // namespace jvr::webadmin

/*
 * Puts a program's command words on a data window's commands. A table pairs each TBaseForm action
 * member with a pointer to its word, taken from the program's DataCommandTexts or the shared
 * dialog texts. One loop then sets caption and tooltip on every action the form has.
 */
#include "ComUnits/forms/DataCommandTexts.h"

#include <QAction>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/forms/BaseForm.h"

namespace jvr::comunits {

void ApplyDataCommandTexts(TBaseForm& form, const DataCommandTexts& texts) {
  const DialogTextTable& words = DialogTexts();
  // Each command appears twice, the plain member and its "1" twin, both taking the same word.
  const std::pair<QAction * TBaseForm::*, const std::string*> commands[] = {
      {&TBaseForm::pFind, &texts.find},           {&TBaseForm::pSort, &texts.sort},
      {&TBaseForm::pFilter, &texts.filter},       {&TBaseForm::pReport, &texts.report},
      {&TBaseForm::pFirst, &words.firstRec},      {&TBaseForm::pPrev, &words.priorRec},
      {&TBaseForm::pNext, &words.nextRec},        {&TBaseForm::pLast, &words.lastRec},
      {&TBaseForm::pRefresh, &words.refreshData}, {&TBaseForm::pFind1, &texts.find},
      {&TBaseForm::pSort1, &texts.sort},          {&TBaseForm::pFilter1, &texts.filter},
      {&TBaseForm::pReport1, &texts.report},      {&TBaseForm::pFirst1, &words.firstRec},
      {&TBaseForm::pPrev1, &words.priorRec},      {&TBaseForm::pNext1, &words.nextRec},
      {&TBaseForm::pLast1, &words.lastRec},       {&TBaseForm::pRefresh1, &words.refreshData}};
  for (const auto& [member, text] : commands) {
    QAction* action = form.*member;
    // A form without some of these actions leaves them null, and those entries are skipped.
    if (!action) continue;
    action->setText(QString::fromStdString(*text));
    // The tooltip repeats the caption word for word.
    action->setToolTip(QString::fromStdString(*text));
  }
}

}  // namespace jvr::comunits

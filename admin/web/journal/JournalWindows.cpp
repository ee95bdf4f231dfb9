/*
 * Opens the two journal windows modally on the data module's schema, session and language, and
 * returns each window's modal result.
 */
#include "admin/web/journal/JournalWindows.h"

#include <QDateTime>

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/journal/JournalQueries.h"
#include "admin/web/journal/TfmEventsJournal.h"
#include "admin/web/journal/TfrmFeedbackMessages.h"

namespace jvr::webadmin {

int ShowEventsJournal(QWidget* owner, TdmMain& dm) {
  auto form = comunits::MakeForm<TfmEventsJournal>(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session(),
                                                   dm.LanguageId);
  const JournalPeriod period = EventsJournalPeriod(QDateTime::currentDateTime());
  // The period is set before ExecModal, so the first read when the form is shown uses this range.
  form->SetPeriod(period.begin, period.end);
  return comunits::ExecModal(*form);
}

int ShowFeedbackMessages(QWidget* owner, TdmMain& dm) {
  auto form = comunits::MakeForm<TfrmFeedbackMessages>(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session(),
                                                       dm.LanguageId);
  // No period is set here; the form sets its own range in FormShow.
  return comunits::ExecModal(*form);
}

}  // namespace jvr::webadmin

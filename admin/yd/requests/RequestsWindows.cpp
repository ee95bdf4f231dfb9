/*
 * Opens the requests window and its two dialogs modally, each built by the form factory on a
 * session and schema, and hands back their modal result. The terms dialog also copies its chosen
 * period and price into the caller's variables.
 */
#include "admin/yd/requests/RequestsWindows.h"

#include <QDate>

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/requests/TfmDRRequest.h"
#include "admin/yd/requests/TfmDRSettings.h"
#include "admin/yd/requests/TfmSelectDRSettings.h"

namespace jvr::ydadmin {

int ShowDRRequests(QWidget* owner, TdmMain& dm) {
  auto form = comunits::MakeForm<TfmDRRequest>(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session());
  form->SetPeriod(QDate::currentDate().addDays(-30), QDate::currentDate());
  return comunits::ExecModal(*form);
}

int ShowDRSettings(db::Session& session, const std::string& schema) {
  auto form = comunits::MakeForm<TfmDRSettings>(nullptr, QString::fromStdString(schema), &session);
  return comunits::ExecModal(*form);
}

int SelectDRSettings(db::Session& session, const std::string& schema, db::Timestamp& begin, double& price,
                     db::Timestamp& end) {
  auto form = comunits::MakeForm<TfmSelectDRSettings>(nullptr, QString::fromStdString(schema), &session);
  const int result = comunits::ExecModal(*form);
  // On any other result the caller's begin, price and end keep the values passed in, which Decide
  // fills from ProposeTerms beforehand.
  if (result == QDialog::Accepted) {
    const ProposedTerms terms = form->Terms();
    begin = terms.begin;
    price = terms.price;
    end = terms.end;
  }
  return result;
}

}  // namespace jvr::ydadmin

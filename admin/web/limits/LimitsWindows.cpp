/*
 * Opens the maximum-limits windows: a list of limits for an emitent or a client given by web id,
 * and an editor for one limit triple.
 */
#include "admin/web/limits/LimitsWindows.h"

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/limits/TfrmLimitEdit.h"
#include "admin/web/limits/TfrmLimitsEdit.h"

namespace jvr::webadmin {

namespace {

// The rows are read before the window is shown. The modal result is discarded, since the list
// answers nothing.
void ShowMaxLimits(QWidget* owner, TdmMain& dm, LimitsMode mode, std::int64_t webId) {
  auto form = comunits::MakeForm<TfrmLimitsEdit>(owner, dm, mode, webId);
  form->OpenRows();
  (void)comunits::ExecModal(*form);
}

}  // namespace

void ShowEmitentMaxLimits(QWidget* owner, TdmMain& dm, std::int64_t emitentWebId) {
  ShowMaxLimits(owner, dm, LimitsMode::Emitent, emitentWebId);
}

void ShowClientMaxLimits(QWidget* owner, TdmMain& dm, std::int64_t clientWebId) {
  ShowMaxLimits(owner, dm, LimitsMode::Client, clientWebId);
}

bool EditMaxLimit(QWidget* owner, int decimals, const std::string& serviceName, bool isCurrency, LimitTriple& limits) {
  auto form = comunits::MakeForm<TfrmLimitEdit>(owner, decimals, serviceName, isCurrency);
  // The editor starts from the caller's triple.
  form->SetLimits(limits);
  const bool ok = comunits::ExecModal(*form) == QDialog::Accepted;
  // The limits are copied back whatever the result; the return value tells whether the dialog was
  // accepted.
  limits = form->Limits();
  return ok;
}

}  // namespace jvr::webadmin

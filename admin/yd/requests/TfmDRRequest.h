#pragma once

#include <vector>

#include "ComUnits/forms/MainBaseForm.h"
#include "ComUnits/period/ScrollDateTime.h"
#include "admin/common/requests/RequestWindowParts.h"
#include "admin/yd/requests/DRRequestQuery.h"
#include "admin/yd/requests/RequestRules.h"

class QPushButton;

namespace jvr::ydadmin {

// The window "Управление заявками": the recharge, debit, limit-change and online card-limit
// requests of a period, filtered by kind, client type, state and check mark, coloured by kind;
// the checked requests that pass the filter are accepted or refused together.
//
// Only received requests change; the others are skipped and counted in the message after the
// run. A run is one unit of work: a failure leaves every request of it as it was. The list is
// read again after every run, whatever happened. While both kinds of requests are accepted
// automatically (DR_AUTO_CONFIRM and OIL_AUTO_CONFIRM), the window decides nothing itself.
class TfmDRRequest : public comunits::TMainBaseForm {
  Q_OBJECT
 public:
  TfmDRRequest(QWidget* owner, const QString& schema, db::Session* session);

  void FormCreate() override;
  void FormShow() override;
  void SetTexts() override;

  // The period of the list; "Задать фильтр" reads the list again for it.
  void SetPeriod(const QDate& begin, const QDate& end);
  void SetFilterClick();
  // The filter of the radio groups applied to the list.
  void ApplyFilter();
  [[nodiscard]] DRRequestFilter FilterChoices() const;
  void SetFilterChoices(const DRRequestFilter& filter);

  void AcceptClick();
  void RefuseClick();
  void SettingsClick();

  // The automatic acceptance flags as last read from the request parameters.
  [[nodiscard]] bool DRAutoConfirm() const noexcept { return drAutoConfirm_; }
  [[nodiscard]] bool OILAutoConfirm() const noexcept { return oilAutoConfirm_; }
  void ReadAutoConfirm();
  void UpdateActions();

  // The checked rows among those that pass the filter, in list order.
  [[nodiscard]] std::vector<RequestRow> CheckedRows() const;

  comunits::TScrollDateTime* sdtPeriod;
  QPushButton* btnSetFilter;
  QToolBar* tbRequests;
  QAction* acCheckAll;
  QAction* acUncheckAll;
  QAction* acInvert;
  QAction* acConfirm;
  QAction* acDeny;
  QAction* acSettings;
  comunits::DBNavigator* dbnRequests;
  comunits::DBGrid* grdRequests;
  comunits::RadioGroupBox* rgClientsType;
  comunits::RadioGroupBox* rgChecks;
  comunits::RadioGroupBox* rgState;
  comunits::RadioGroupBox* rgRequestType;
  QGroupBox* gbLegend;

 private:
  bool drAutoConfirm_ = false;
  bool oilAutoConfirm_ = false;
  // Each kind's caption (recharge, debit, limit change, online card limit) on its colour.
  comunits::ColourLegend* legend_;

  void Decide(bool accept);
  void SetColumnTitles();
};

}  // namespace jvr::ydadmin

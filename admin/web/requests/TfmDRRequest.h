#pragma once

#include <vector>

#include "ComUnits/forms/MainBaseForm.h"
#include "admin/common/requests/RequestWindowParts.h"
#include "admin/web/requests/DRRequestQuery.h"

namespace jvr::webadmin {

// The window "Просмотр заявок": read-only, the recharge, debit, limit-change and online card-limit
// requests that the web clients of one emitent filed on the portal, with their way to the YD side
// (created, sent, accepted, refused) and the reason of a refusal; filtered by kind, client type
// and state, each row coloured by its kind.
class TfmDRRequest : public comunits::TMainBaseForm {
  Q_OBJECT
 public:
  // `languageId`: the language of the kinds and refusal reasons; `emitentWebId`: whose requests.
  TfmDRRequest(QWidget* owner, const QString& schema, db::Session* session, int languageId, int emitentWebId);

  void FormShow() override;
  void SetTexts() override;
  void DynamicAssignGridIntClass(comunits::DBGrid* grid, comunits::GridIntClass& cls) override;

  // The filter of the radio groups applied to the list.
  void ApplyFilter();
  [[nodiscard]] DRRequestFilter FilterChoices() const;
  void SetFilterChoices(const DRRequestFilter& filter);
  [[nodiscard]] int EmitentWebId() const noexcept { return emitentWebId_; }

  QWidget* pnlFilters;
  QToolBar* tbDRRequest;
  comunits::DBNavigator* DBNavigator1;
  comunits::DBGrid* dbgrdDRRequest;
  comunits::RadioGroupBox* rgClientsType;
  comunits::RadioGroupBox* rgState;
  comunits::RadioGroupBox* rgRequestType;
  QGroupBox* gbLegend;
  // The legend: one square per kind (recharge, debit, limit change, online card limit) and its label.
  comunits::ColourLegend* lgKinds;

 private:
  int languageId_;
  int emitentWebId_;

  void SetColumnTitles();
};

}  // namespace jvr::webadmin

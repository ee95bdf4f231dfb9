#pragma once

#include <functional>

#include "ComUnits/forms/MainJvr.h"

class QPushButton;

namespace jvr::comunits {
class DBGrid;
class DBNavigator;
}  // namespace jvr::comunits

namespace jvr::webadmin {

class TdmMain;

// "Настройки эмитентов": the emitent list of the data module with its three marks (export, the
// visibility of new points, the discount), turned over by a click on the cell (the export mark
// also by Space), and the actions that open the exchange and billing dialogs, the visibility of
// new points, the order windows and the greatest limits. Every change is stored in a unit of work
// of its own; the list is then read again, also when the database refused it, and the refusal is
// shown.
class TfrmEmitentSelect : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  TfrmEmitentSelect(QWidget* owner, TdmMain& dm);
  ~TfrmEmitentSelect() override;

  void FormCreate() override;
  void ApplyTexts();
  void UpdateActions();

  // The mark of a field (UNLOAD, ISVISIBLE, HIDE_DISCONT) of the current row turned over.
  void ToggleMark(const QString& field);
  void EditChangeParams();
  void EditBillingSettings();
  void ShowPosVisibility();
  void OrderUnload();
  void OrderDownload();
  void EditLimits();

  comunits::DBGrid* grEmitents;
  comunits::DBNavigator* dbnEmitents;
  QPushButton* btnClose;
  QAction* acEmitentEditParams;
  QAction* actEmitentPosVisible;
  QAction* actOrderUpdate;
  QAction* acOrderDownload;
  QAction* actEditLimits;
  QAction* actBillingSettingsEdit;

 private:
  TdmMain& dm_;

  [[nodiscard]] bool HasRows() const;
  [[nodiscard]] int CurrentId() const;
  // Runs `change`; whatever it does, the list is read again and the cursor returns (to the row
  // number, or to the emitent); a failure then goes on to the slot's guard.
  void ChangeThenReload(const std::function<void()>& change, bool byRowNumber);
  void ApplyColumns();
};

}  // namespace jvr::webadmin

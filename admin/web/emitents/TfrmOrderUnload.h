#pragma once

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/web/emitents/UnloadOrder.h"

class QPushButton;
class QTableWidget;

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// "Порядок выгрузки": the owner emitents in the order the export handles them, moved up and down
// in memory; Apply stores every position that differs from the stored one in one unit of work, so
// the stored order becomes 1 to n without gaps. Cancel stores nothing.
class TfrmOrderUnload : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  TfrmOrderUnload(QWidget* owner, db::Session& session, UnloadOrder order);
  ~TfrmOrderUnload() override;

  void ApplyTexts();
  void MoveUp();
  void MoveDown();
  [[nodiscard]] int Current() const;
  [[nodiscard]] const UnloadOrder& Order() const noexcept { return order_; }
  // Stores the changed positions; a refusal is shown and the window stays open.
  void accept() override;

  QTableWidget* grEmitents;
  QPushButton* btnUp;
  QPushButton* btnDown;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  db::Session& session_;
  UnloadOrder order_;

  void Fill(int current);
  void UpdateButtons();
};

}  // namespace jvr::webadmin

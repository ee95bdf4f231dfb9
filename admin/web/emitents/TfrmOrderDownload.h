#pragma once

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/web/emitents/DownloadOrder.h"

class QPushButton;
class QTableWidget;

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// "Порядок загрузки": the priority groups of the owner emitents in memory (the last group those
// without priority), with the emitents of the chosen group. Apply drops the empty groups and
// stores every emitent's group in one unit of work; Cancel asks before it drops changes.
class TfrmOrderDownload : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  TfrmOrderDownload(QWidget* owner, db::Session& session, DownloadOrder order);
  ~TfrmOrderDownload() override;

  void ApplyTexts();
  // The group of the current group row.
  [[nodiscard]] int CurrentGroup() const;
  void ChooseGroup(int group);
  void AddPriority();
  void DeletePriority();
  void MoveUp();
  void MoveDown();
  void AddEmitent();
  void DeleteEmitent();
  [[nodiscard]] const DownloadOrder& Order() const noexcept { return order_; }
  // The group's title: its number; the last one's followed by " ( ", vrstrNoPriority and ")".
  [[nodiscard]] QString GroupTitle(int group) const;

  void accept() override;
  void reject() override;

  QTableWidget* grGroups;
  QTableWidget* grEmitents;
  QPushButton* btnAddPriority;
  QPushButton* btnDelPriority;
  QPushButton* btnUp;
  QPushButton* btnDown;
  QPushButton* btnAddEmitent;
  QPushButton* btnDeleteEmitent;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  db::Session& session_;
  DownloadOrder order_;

  void FillGroups(int current);
  void FillEmitents();
  void UpdateButtons();
};

}  // namespace jvr::webadmin

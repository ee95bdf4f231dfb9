#pragma once

#include <cstdint>

#include "ComUnits/forms/MainJvrBaseSelect.h"

namespace jvr::webadmin {

class TdmMain;

// "Редактирование групп": the subscriber groups by name; add, rename, delete, and the members of
// the current group.
class TfmEditGroupForNews : public comunits::TfrmMainJvrBaseSelect {
  Q_OBJECT
 public:
  TfmEditGroupForNews(QWidget* owner, TdmMain& dm);
  ~TfmEditGroupForNews() override;

  void SetTexts();
  void FormShow();

  void actAddGroupExecute();
  void actUpdGroupExecute();
  // A refused delete is shown, and the list read again.
  void actDelGroupExecute();
  void actSelectSubscriberExecute();
  void UpdateActions();

  // Reads the groups again, the row of `groupId` current (the first when it is gone).
  void ReloadAt(std::int64_t groupId);

  data::DataSet* ospGetGroupList;
  QAction* actAddGroup;
  QAction* actUpdGroup;
  QAction* actDelGroup;
  QAction* actSelectSubscriber;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TdmMain& dm_;
  bool shown_ = false;

  [[nodiscard]] std::int64_t CurrentGroupId() const;
};

}  // namespace jvr::webadmin

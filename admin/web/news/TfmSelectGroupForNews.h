#pragma once

#include <cstdint>

#include "ComUnits/forms/MainJvrBaseSelect.h"

namespace jvr::webadmin {

class TdmMain;

// "Закрепление групп": every subscriber group, marked where the news item is bound to it.
// "Применить" stores every row's mark in one unit of work; a refusal stores none of them, is
// shown, and the list is read again with the stored marks (the window stays open).
class TfmSelectGroupForNews : public comunits::TfrmMainJvrBaseSelect {
  Q_OBJECT
 public:
  TfmSelectGroupForNews(QWidget* owner, TdmMain& dm, std::int64_t newsId);
  ~TfmSelectGroupForNews() override;

  void SetTexts();
  // Reads the groups with their marks.
  void FormShow();
  // The members of the current group.
  void actSelectSubscriberExecute();

  [[nodiscard]] std::int64_t NewsId() const noexcept { return newsId_; }

  data::DataSet* ospGetGroupList;
  QAction* actSelectSubscriber;

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TdmMain& dm_;
  std::int64_t newsId_;
  bool shown_ = false;
};

}  // namespace jvr::webadmin

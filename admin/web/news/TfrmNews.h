#pragma once

#include <cstdint>

#include "ComUnits/forms/MainJvr.h"

class QAction;
class QPushButton;
class QSplitter;

namespace jvr::comunits {
class DBNavigator;
}

namespace jvr::webadmin {

class TdmMain;

// "Новости": the news items, and below them the groups the current one is bound to; add, edit,
// delete, and the group binding of the current item.
class TfrmNews : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  TfrmNews(QWidget* owner, TdmMain& dm);
  ~TfrmNews() override;

  void SetTexts();
  // Reads the news and the groups of the current one.
  void FormShow();

  void actAddNewsExecute();
  void actUpdNewsExecute();
  // A refused delete is shown, and the list read again.
  void actDelNewsExecute();
  void actSelectGroupExecute();
  void UpdateActions();

  // Reads the news again, the row of `newsId` current (the first when it is gone).
  void ReloadAt(std::int64_t newsId);

  data::DataSet* oqNews;
  data::DataSet* oqGroupNews;
  QSplitter* splMain;
  comunits::DBGrid* dbgNews;
  comunits::DBGrid* DBGrid1;
  comunits::DBNavigator* dbnNews;
  QAction* actAddNews;
  QAction* actUpdNews;
  QAction* actDelNews;
  QAction* actSelectGroup;
  QPushButton* btnClose;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TdmMain& dm_;
  bool shown_ = false;

  [[nodiscard]] std::int64_t CurrentNewsId() const;
};

}  // namespace jvr::webadmin

#pragma once

#include "ComUnits/forms/DlgBaseForm.h"
#include "admin/web/news/NewsCalls.h"

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace jvr::webadmin {

// The news editor: headline, date, body and the visibility for card holders.
class TfmNewsEdit : public comunits::TDlgBaseForm {
  Q_OBJECT
 public:
  TfmNewsEdit(QWidget* owner, const QString& schema, db::Session* session, bool adding);

  void SetTexts() override;
  void SetItem(const NewsItem& item);
  [[nodiscard]] NewsItem Item() const;

  QLabel* lblHeadline;
  QLineEdit* edHeadline;
  QLabel* lblDate;
  QDateTimeEdit* dtpDate;
  QPlainTextEdit* memBody;
  QCheckBox* chkCardholderVisibility;

 public slots:
  // Closes with OK only when the trimmed headline is not empty; else an error box, and it stays.
  void accept() override;

 private:
  bool adding_;
};

}  // namespace jvr::webadmin

#pragma once

#include <string>

#include "ComUnits/forms/DlgBaseForm.h"

class QLabel;
class QLineEdit;

namespace jvr::webadmin {

// The group name editor: one name.
class TfmGroupForNewsEdit : public comunits::TDlgBaseForm {
  Q_OBJECT
 public:
  TfmGroupForNewsEdit(QWidget* owner, const QString& schema, db::Session* session, bool adding);

  void SetTexts() override;
  void SetName(const std::string& name);
  [[nodiscard]] std::string Name() const;

  QLabel* lblName;
  QLineEdit* edName;

 public slots:
  // Closes with OK only when the trimmed name is not empty; else an error box, and it stays.
  void accept() override;

 private:
  bool adding_;
};

}  // namespace jvr::webadmin

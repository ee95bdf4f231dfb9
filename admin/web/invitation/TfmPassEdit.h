#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ComUnits/forms/JvrBaseForm.h"

class QPushButton;
class QTableWidget;

namespace jvr::webadmin {

// "Задать измененные пароли": the logins whose password was changed, each with the password the
// letter will tell. A password cannot be emptied. "Применить" hands over the passwords typed here.
class TfmPassEdit : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  TfmPassEdit(QWidget* owner, std::vector<std::pair<std::string, std::string>> logins);

  void FormCreate() override;
  void SetTexts();

  // Login and password of every row whose password was typed here.
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> TypedPasswords() const;

  QTableWidget* grdPasswords;
  QPushButton* btnApply;
  QPushButton* btnExit;

 private:
  void PasswordEdited(int row, int column);

  std::vector<std::pair<std::string, std::string>> logins_;
  std::set<int> typed_;
  bool filling_ = false;
};

}  // namespace jvr::webadmin

#pragma once

#include "ComUnits/forms/MainJvr.h"
#include "admin/web/help/HelpRules.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace jvr::webadmin {

// "Редактирование типа операции": the name, the description and the modules of one help item.
// A portal's own item keeps its name and modules (both shown read-only); its description stays
// editable. OK ("Применить") only with a name and at least one module; Cancel and Esc change nothing.
class TfrmHelpTypeEdit : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  explicit TfrmHelpTypeEdit(QWidget* parent = nullptr);

  void SetTexts();
  // Shows an item (texts decoded); `shipped` locks its name and modules.
  void SetItem(const HelpItem& item, bool shipped);
  // What the editor holds now.
  [[nodiscard]] HelpItem Item() const;
  [[nodiscard]] bool Shipped() const noexcept { return shipped_; }
  void UpdateOk();

  QLabel* lblName;
  QLineEdit* edName;
  QLabel* lblDescription;
  QPlainTextEdit* mmDescription;
  QLabel* lblType;
  QListWidget* clbType;
  QPushButton* btnApply;
  QPushButton* btnCancel;

 private:
  bool shipped_ = false;

  // Cuts a description pasted beyond its longest length.
  void LimitDescription();
};

}  // namespace jvr::webadmin

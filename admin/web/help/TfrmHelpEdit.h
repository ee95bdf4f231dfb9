#pragma once

#include "ComUnits/forms/MainJvr.h"
#include "admin/web/help/HelpRules.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace jvr::comunits {
class DBGrid;
}

namespace jvr::webadmin {

class TdmMain;

// "Система помощи web-интерфейса": the portal's help items of one web language (the main data
// module's oqHelpType), added, changed and deleted through the item editor. The portal's own items
// (ids up to 9999) keep their name and modules and are never deleted: the window offers neither.
// Every refusal of the database is shown as an error box; the list then shows what is stored.
class TfrmHelpEdit : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  TfrmHelpEdit(QWidget* owner, TdmMain& dm);

  void FormCreate() override;
  [[nodiscard]] std::unique_ptr<comunits::TGridInterfaced> AssignGridInterface(comunits::DBGrid* grid) override;
  void SetTexts();

  // Fills the language box (the default language selected) and opens the list for it; done once,
  // when the window is first shown.
  void LoadLists();
  // Opens the list again for a web language, at its first item.
  void SetWebLanguage(int id);
  [[nodiscard]] int WebLanguage() const noexcept { return webLanguage_; }

  void AddItem();
  void EditItem();
  void DeleteItem();
  void UpdateActions();
  // The current item's id, 0 when the list is closed or empty.
  [[nodiscard]] int CurrentId() const;

  QLabel* lblWebLangs;
  QComboBox* cbWebLangs;
  comunits::DBGrid* dbgHelp;
  QPlainTextEdit* mmDescription;
  QPushButton* btnClose;
  QAction* acAdd;
  QAction* acEdit;
  QAction* acDelete;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TdmMain& dm_;
  int webLanguage_ = 0;
  bool loaded_ = false;

  // Runs a change and reads the list again at `id` (also when the change fails, before its error
  // goes on).
  template <class Change>
  void ChangeAndReturnTo(int id, Change&& change);
  void ReturnTo(int id);
  void ShowDescription();
  void SetColumns();
};

}  // namespace jvr::webadmin

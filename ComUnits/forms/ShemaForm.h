#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ComUnits/forms/JvrBaseForm.h"
#include "ComUnits/forms/SchemeIni.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace jvr::text {
class IniFile;
}  // namespace jvr::text

namespace jvr::comunits {

// The texts of the schema chooser, from the calling program's vocabulary.
struct ShemaFormTexts {
  std::string FormCaption = "Схемы БД";
  std::string NewCaption = "Новая схема";
  std::string DeleteCaption = "Удалить";
  std::string ActivateCaption = "Активизировать";
  std::string ExitCaption = "Выход";
  std::string ActiveLabel = "Активная схема";
  std::string RootText = "Доступные схемы";
  std::string NameLabel = "Название";
  std::string OkCaption = "Применить";
  std::string CancelCaption = "Отмена";
};

// The schemas known on this workstation: section [SCHEMES] of the program's ini file, one key per
// schema, the value 1 for the active one. Schema names become SQL, so they must be identifiers;
// a name that is there already, in any case, is refused.
class TfrmShemaForm : public TJvrBaseForm {
  Q_OBJECT
 public:
  TfrmShemaForm(const std::string& iniPath, ShemaFormTexts texts, QWidget* parent = nullptr);
  ~TfrmShemaForm() override;

  void GetSchemes(std::vector<std::string>* List) const;
  // Throws std::invalid_argument for an empty name, one that is no identifier, or a duplicate
  // (when adding a new one).
  void AddScheme(const std::string& Name, bool Active);
  void SetActiveScheme(const std::string& Name);
  // The first key whose value is true; none: KELMARIX5, which becomes the active one.
  void GetActiveScheme(std::string& Name);
  void DeleteScheme(const std::string& Name);

  // Fills the tree again (the window does it when shown).
  void Refill();

  QLabel* lblActiveScheme;
  QLabel* stActiveScheme;
  QTreeWidget* tvSchemeList;
  QPushButton* btnNewScheme;
  QPushButton* btnDelScheme;
  QPushButton* btnActivateScheme;
  QPushButton* btnExit;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<text::IniFile> ini_;
  ShemaFormTexts texts_;
  std::vector<std::string> schemes_;
  QTreeWidgetItem* root_ = nullptr;

  QTreeWidgetItem* SelectedScheme() const;
  void NewScheme();
  void DeleteSelected();
  void ActivateSelected();
};

// Shows the chooser over the ini file at iniPath; answers the active schema as it stands when the
// window closed (whatever closed it).
std::string ShowShemaForm(const std::string& iniPath, const ShemaFormTexts& texts, QWidget* parent = nullptr);

// A small dialog asking for a name; true on OK with the entered text in Value.
bool InputSchemeName(const std::string& Caption, const std::string& Prompt, std::string& Value,
                     const std::string& OkCaption = "Применить", const std::string& CancelCaption = "Отмена",
                     QWidget* parent = nullptr);

// Whether a schema name may be stored: an identifier, not there yet in any case. Empty when it
// may, else the reason.
[[nodiscard]] std::string CheckNewSchemeName(const std::string& name, const std::vector<std::string>& existing);

}  // namespace jvr::comunits

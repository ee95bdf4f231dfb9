#pragma once

#include <string>

#include <QVariantList>

#include "admin/web/help/TfmWebList.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QToolBar;

namespace jvr::comunits {
class DBGrid;
class DBNavigator;
}  // namespace jvr::comunits

namespace jvr::webadmin {

// What the schemes and terms windows share: the names under which the portal shows things, in one
// web language chosen in the language box, with the check box that tells the portal to use them.
// A change of language comes back to the same row when the new language lists it.
class TfmWebNames : public TfmWebList {
  Q_OBJECT
 public:
  // `programLanguage`: the language of the program's texts (the short names are shown in it).
  TfmWebNames(QWidget* owner, const QString& schema, db::Session* session, int programLanguage);

  void FormShow() override;
  void SetTexts() override;

  // Fills the language box (the default language selected) and opens the list for it.
  void LoadLists();
  void SetWebLanguage(int id);
  [[nodiscard]] int WebLanguage() const noexcept { return webLanguage_; }
  // Asks for the current row's web name and stores it; the list comes back at the row.
  void EditName();
  void UpdateActions();

  QLabel* lblWebLangs;
  QComboBox* cbWebLangs;
  QCheckBox* chkUseInWeb;
  QToolBar* tbNames;
  comunits::DBNavigator* dbnNames;
  QAction* acChange;
  comunits::DBGrid* dbgNames;
  data::DataSet* oqLangs;

 protected:
  // The window's caption, the fields that name a row, the edit dialog's caption and longest text.
  [[nodiscard]] virtual const std::string& Caption() const = 0;
  [[nodiscard]] virtual QString KeyFields() const = 0;
  // The field of the web name as stored.
  [[nodiscard]] virtual QString NameField() const = 0;
  [[nodiscard]] virtual const std::string& EditCaption() const = 0;
  [[nodiscard]] virtual int NameLength() const = 0;
  virtual void SetColumns() = 0;
  // Stores the web name of the current row in the current web language.
  virtual void StoreName(const std::string& name) = 0;

  [[nodiscard]] QVariantList CurrentKey() const;

 private:
  int webLanguage_ = 0;
};

}  // namespace jvr::webadmin

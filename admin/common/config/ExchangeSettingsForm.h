#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/common/config/ConnectionIniAction.h"
#include "admin/common/config/FolderCheck.h"
#include "admin/common/config/ParamControls.h"
#include "admin/common/config/ProgramConnection.h"

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QToolButton;
class QVBoxLayout;

namespace jvr::comunits {
class TSvcControler;
}

namespace jvr::db {
class Session;
}

namespace jvr::admincommon {

// The program's words of the folder buttons.
struct FolderTexts {
  const std::string& caption;      // the folder dialog's caption
  const std::string& notWritable;  // a chosen folder that cannot take a file
  const std::string& sameAsOther;  // the chosen folder is the other work folder
  DefaultFolderTexts byDefault;    // a default folder that cannot be given
};

class MailPage;
struct SideParams;
class ServicesPage;
class SideBarPages;

// What the exchange-settings dialogs of both programs share: the side bar and its pages, the
// program's connection, the service mode, the default buttons of the folders, the fields of the
// parameters (filled and read by the program's parameter table), the look of the pages and the
// button row. Each program's dialog adds its pages and its rules.
class ExchangeSettingsForm : public comunits::TJvrBaseForm {
 public:
  ~ExchangeSettingsForm() override;

  void RunCreateHooks() override;
  [[nodiscard]] int ServiceMode() const noexcept { return mode_; }

  // Whether the mail passwords are stored, and the servers and ports they were given for, as the
  // mail page shows it.
  void ShowStoredSecrets(const SideParams& params);

  // Side bar and pages, for the tour and the tests.
  void ShowPage(int page);
  [[nodiscard]] QStringList SideBarCaptions() const;

 protected:
  ExchangeSettingsForm(QWidget* owner, QString schema, db::Session* session, ProgramConnection connection,
                       const FolderTexts& folderTexts);

  // A folder field with its browse ("...") and default ("↺") buttons for the service's folder.
  struct FolderRow {
    QWidget* row;
    QLineEdit* edit;
    QToolButton* browse;
    QToolButton* byDefault;
  };
  FolderRow MakeFolderRow(const std::string& service, const std::string& subfolder);
  // The folder edit that may not hold the same folder as `edit`; none when there is no such pair.
  [[nodiscard]] virtual QLineEdit* OtherWorkFolder(QLineEdit* edit) const = 0;

  // `control` as the field of the parameter `key` (filled and read in the order of binding).
  template <class W>
  W* Bound(W* control, settings::Key key) {
    controls_.AddKey(key, control);
    return control;
  }
  // A page of the stack and its layout.
  static QWidget* MakePage(const char* name, QVBoxLayout*& layout);
  // The folder of the service's program; empty when it is not installed.
  [[nodiscard]] virtual std::string ServiceHome(const std::string& service) const = 0;
  // Where the program itself is connected, which Connection.ini receives: the server, the schema
  // and the Oracle home ("Default", "Home0" … "Home5"), disabled rows of `form` under the labels.
  void AddConnectionRows(QFormLayout& form, QWidget* serverLabel, QWidget* schemaLabel, QWidget* homeLabel);
  // Shows the server and the schema (trimmed); the home is the program's own.
  void ShowConnection(const std::string& server, const std::string& schema);
  // The connection as the rows show it: the home's item, the server and the schema (trimmed).
  [[nodiscard]] ProgramConnection ShownConnection() const;
  // The Save and Cancel row under the pages; Save runs the dialog's accept.
  void AddButtonRow(const std::string& save);
  // The labels of every form on a page end at one right edge, as wide as the widest of them; a
  // row hidden with the page shown (the HTTP group of JVRYDAdmin) counts for nothing.
  void AlignLabels();
  void showEvent(QShowEvent* event) override;
  // A browse button: the folder dialog at the current folder (a relative one lies in the service's
  // home); a chosen folder must take a file and may not be the other work folder.
  void BrowseFolder(QLineEdit* edit, const std::string& service);
  // "Write Connection.ini" for the dialog's mode: `read` reads the controls into the settings (the
  // login is the program's default_user, else the side's services' login), `store` stores the
  // parameters read; the password is set on the dialog's session.
  void WriteConnectionFile(const AdminSide& side, const ConnectionIniTexts& texts, comunits::TSvcControler* in,
                           comunits::TSvcControler* out, const std::function<ServiceConnectionSettings()>& read,
                           const std::function<void()>& store, const std::string& passPhrase);
  // A default button: the service's home and the subfolder, made when missing.
  void DefaultFolder(QLineEdit* edit, const std::string& service, const std::string& subfolder);

  QString schema_;
  db::Session* session_;
  ProgramConnection connection_;
  int mode_ = 0;
  FolderTexts folderTexts_;
  // The side bar and the pages above the button row.
  QVBoxLayout* root_ = nullptr;
  std::unique_ptr<SideBarPages> pages_;
  QComboBox* cbServer_ = nullptr;
  QLineEdit* edSchema_ = nullptr;
  QComboBox* cbOraHome_ = nullptr;
  MailPage* mail_ = nullptr;
  ServicesPage* services_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  // The field of each parameter the dialog shows, in the order they are filled.
  ParamControls controls_;
};

}  // namespace jvr::admincommon

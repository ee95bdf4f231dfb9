#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/common/config/ProgramConnection.h"

class QLineEdit;
class QVBoxLayout;

namespace jvr::db {
class Session;
}

namespace jvr::admincommon {

class MailPage;
class ServicesPage;
class SideBarPages;

// What the exchange-settings dialogs of both programs share: the side bar and its pages, the
// program's connection, the service mode and the default buttons of the folders. Each program's
// dialog adds its pages, its button row and its rules.
class ExchangeSettingsForm : public comunits::TJvrBaseForm {
 public:
  ~ExchangeSettingsForm() override;

  void RunCreateHooks() override;
  [[nodiscard]] int ServiceMode() const noexcept { return mode_; }

  // Side bar and pages, for the tour and the tests.
  void ShowPage(int page);
  [[nodiscard]] QStringList SideBarCaptions() const;

 protected:
  ExchangeSettingsForm(QWidget* owner, QString schema, db::Session* session, ProgramConnection connection);

  // A page of the stack and its layout.
  static QWidget* MakePage(const char* name, QVBoxLayout*& layout);
  // The folder of the service's program; empty when it is not installed.
  [[nodiscard]] virtual std::string ServiceHome(const std::string& service) const = 0;
  // A default button: the service's home and the subfolder, made when missing.
  void DefaultFolder(QLineEdit* edit, const std::string& service, const std::string& subfolder);

  QString schema_;
  db::Session* session_;
  ProgramConnection connection_;
  int mode_ = 0;
  // The side bar and the pages above the button row.
  QVBoxLayout* root_ = nullptr;
  std::unique_ptr<SideBarPages> pages_;
  MailPage* mail_ = nullptr;
  ServicesPage* services_ = nullptr;
};

}  // namespace jvr::admincommon

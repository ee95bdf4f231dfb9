#pragma once

#include <optional>
#include <string>

#include "ComUnits/forms/JvrBaseForm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// The encryption settings of the package exchange with one emitent, seen from the web side: the
// import (packages sealed for the emitent's key pair in the container "JVR_WEB_<id>", made here)
// and the export (packages sealed for the other side's public key, imported here). Save stores the
// flags and an imported key in one unit of work; Cancel and the close box store nothing. A new key
// pair lives in the key store at once (replacing one only when the administrator agrees).
class TfrmCryptDataSettings : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  TfrmCryptDataSettings(QWidget* owner, db::Session* session, bool useImportCrypt, bool useExportCrypt,
                        const std::string& exportKeyData, int emitentIdWeb, int serviceMode);
  ~TfrmCryptDataSettings() override;

  void ApplyTexts();
  void ApplyRules();

  // Actions.
  void GenerateNewKey();
  void ExportKeyAgain();
  void ImportKey();
  void accept() override;

  [[nodiscard]] bool KeyExists() const noexcept { return keyExists_; }
  [[nodiscard]] QString KeyStatus() const;
  [[nodiscard]] std::string Container() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  db::Session* session_;
  int emitentIdWeb_;
  int mode_;
  bool keyStored_;
  bool keyExists_ = false;
  // The key imported since the dialog opened, stored by Save.
  std::optional<std::string> importedKey_;

  QGroupBox* gbImportSecurity_ = nullptr;
  QCheckBox* chkUseImportCrypt_ = nullptr;
  QPushButton* btnGenerateNewKey_ = nullptr;
  QPushButton* btnExportKey_ = nullptr;
  QLabel* txtImportSecurInfo_ = nullptr;
  QGroupBox* gbExportSecurity_ = nullptr;
  QCheckBox* chkUseExportCrypt_ = nullptr;
  QLineEdit* edExportKey_ = nullptr;
  QPushButton* btnImportKey_ = nullptr;
  QLabel* txtExportSecurityInfo_ = nullptr;
  QPushButton* btnSave_ = nullptr;
  QPushButton* btnCancel_ = nullptr;

  void SaveKeyTo(const std::string& blob);
};

}  // namespace jvr::webadmin

#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "admin/common/config/ExchangeSettingsForm.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/ExchangeSettings.h"
#include "admin/web/WebAdminSide.h"
#include "admin/web/config/EmitentCrypt.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace jvr::db {
class Session;
}

namespace jvr::comunits {
class RadioGroupBox;
class TSvcControler;
}  // namespace jvr::comunits

namespace jvr::webadmin {

// The two web services as the service manager names them.
inline constexpr const char* kWebInService = kWebSide.inServiceName.data();
inline constexpr const char* kWebOutService = kWebSide.outServiceName.data();

// The exchange settings of the web services on this computer: the parameters of both services,
// their Connection.ini with the services' database password (offered to the administration login
// alone), starting and stopping them, and the emitents' encryption settings. The pages shown follow
// the service mode: 1 the import service only, 2 the export service only, 3 both.
class TfmConfig : public admincommon::ExchangeSettingsForm {
  Q_OBJECT
 public:
  // Page numbers (each side-bar item carries its page).
  enum Page { kCommon = 0, kImport = 1, kExport = 2, kMail = 3, kServices = 4, kSecurity = 5 };

  TfmConfig(QWidget* owner, QString schema, db::Session* session, ProgramConnection connection);
  ~TfmConfig() override;

  void FormCreate() override;

  void SetParams(const TExchConfigParams& params);
  void GetParams(TExchConfigParams& params);
  void SetServiceMode(int mode);
  void ApplyTexts();

  // Stores the dialog's parameters (the main window's save, in one unit of work): called before a
  // service is started from the dialog, before Connection.ini is written and by Save before the
  // running services are restarted.
  std::function<void(const TExchConfigParams&)> OnSave;

  // Whether the Common page offers to write Connection.ini (which sets the services' database
  // password): the administration login's alone. Not offered until told.
  void OfferConnectionFile(bool offered);
  [[nodiscard]] bool ConnectionFileOffered() const noexcept { return connectionFile_; }

  // Actions.
  void GenerateConnectionFile();
  void EditEmitentKeys();
  void accept() override;

  // The emitent list of the Security page, read again (the current emitent stays current).
  void RefreshEmitents();
  [[nodiscard]] const std::vector<EmitentCryptRow>& Emitents() const noexcept { return emitents_; }

  comunits::TSvcControler* scWebIn = nullptr;
  comunits::TSvcControler* scWebOut = nullptr;
  QAction* actEditEmitentKeys = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TExchConfigParams params_;
  bool connectionFile_ = false;
  std::vector<EmitentCryptRow> emitents_;
  // Widgets whose text is a vocabulary key, set again by ApplyTexts.
  std::vector<std::pair<QWidget*, const std::string*>> texts_;
  std::vector<std::pair<QGroupBox*, const std::string*>> groups_;

  std::array<QWidget*, 6> page_{};

  // Common.
  QWidget* rowInSrvcLog_ = nullptr;
  QWidget* rowFolderOut_ = nullptr;
  QLineEdit* edFolderInSrvcLog_ = nullptr;
  QLineEdit* edFolderOut_ = nullptr;
  QCheckBox* chbExtendedLogs_ = nullptr;
  QPushButton* btnGenerateConnectionFile_ = nullptr;
  // Import.
  QLineEdit* edFolderImport_ = nullptr;
  QLineEdit* edSharingFolder_ = nullptr;
  QCheckBox* chkPop3Enable_ = nullptr;
  QSpinBox* zfkedIntervalWebInSrvc_ = nullptr;
  QLabel* lbInterval_ = nullptr;
  QLabel* lbSeconds_ = nullptr;
  QCheckBox* chkCheckEmailThreadSeparate_ = nullptr;
  // Export.
  QLineEdit* edFolderExport_ = nullptr;
  QSpinBox* edtIntervalWeb_ = nullptr;
  QCheckBox* chkGenerateLogin_ = nullptr;
  comunits::RadioGroupBox* rgParamsOfGeneration_ = nullptr;
  QCheckBox* chkPasswordIsLogin_ = nullptr;
  QCheckBox* chkGenerateLoginForFirm_ = nullptr;
  comunits::RadioGroupBox* rgParamsOfGenerationFirm_ = nullptr;
  QCheckBox* chkCheckTrnExists_ = nullptr;
  QCheckBox* chkSaveToBackup_ = nullptr;
  // Security.
  QTableWidget* grdEmitents_ = nullptr;
  QToolButton* tbEditKeys_ = nullptr;

  template <class W>
  W* Texted(W* widget, const std::string& key);
  QGroupBox* Group(const std::string& key, QWidget* parent);
  QWidget* MakeCommonPage();
  QWidget* MakeImportPage();
  QWidget* MakeExportPage();
  QWidget* MakeSecurityPage();
  QWidget* FolderRow(QLineEdit*& edit, const char* name, const std::string& service, const std::string& subfolder);

  void ApplyRules();
  [[nodiscard]] QLineEdit* OtherWorkFolder(QLineEdit* edit) const override;
  [[nodiscard]] std::string ServiceHome(const std::string& service) const override;
  void SaveFromControls();
};

}  // namespace jvr::webadmin

#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "admin/common/config/ExchangeSettingsForm.h"
#include "admin/common/config/ProgramConnection.h"
#include "admin/common/main/LocalServices.h"
#include "admin/yd/ExchangeSettings.h"
#include "admin/yd/YDAdminSide.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace jvr::comunits {
class RadioGroupBox;
class TSvcControler;
}  // namespace jvr::comunits

namespace jvr::db {
class Session;
}

namespace jvr::ydadmin {

// The two YD services as the service manager names them.
inline constexpr const char* kYdInService = kYdSide.inServiceName.data();
inline constexpr const char* kYdOutService = kYdSide.outServiceName.data();

// The exchange settings of the YD services on this computer: the parameters of both services,
// their Connection.ini with the services' database password, starting and stopping them, the
// import key pair and the web side's public key. The pages shown follow the service mode: 1 the
// import service only, 2 the export service only, 3 both.
class TfmConfig : public admincommon::ExchangeSettingsForm {
  Q_OBJECT
 public:
  // Page numbers (each side-bar item carries its page).
  enum Page { kCommon = 0, kExport = 1, kImport = 2, kMail = 3, kServices = 4, kSchedule = 5, kSecurity = 6 };

  // `connection`: the program's own home and default_user; `params`: the exchange parameters (the
  // key import writes one); `sourceEditable`: the program was started with "/source".
  TfmConfig(QWidget* owner, QString schema, db::Session* session, admincommon::ProgramConnection connection,
            admincommon::SideParams params, bool sourceEditable);
  ~TfmConfig() override;

  void FormCreate() override;

  void SetParams(const TExchConfigParams& params);
  void GetParams(TExchConfigParams& params);
  void SetServiceMode(int mode);

  // Called with the dialog's parameters before a service is started from it and before
  // Connection.ini is written (the main window's save).
  std::function<void(const TExchConfigParams&)> OnSave;

  // Schedule.
  void SetTimeList(const std::string& text);
  [[nodiscard]] std::string GetTimeList() const;
  // Puts the time into the list (once), renumbers the rows and makes it current; false when the
  // time is not valid or the list is full.
  bool AddScheduleTime(const std::string& time);
  // The small time dialog; the chosen time as "hh:mm", nothing when cancelled.
  [[nodiscard]] static std::optional<std::string> PickScheduleTime(QWidget* parent);

  // Actions.
  void GenerateConnectionFile();
  void GenerateNewKey();
  void ExportKeyAgain();
  void ImportKey();
  void accept() override;

  // For the tour and the tests.
  [[nodiscard]] QString KeyStatus() const;
  [[nodiscard]] bool HasImportKey() const noexcept { return hasImportKey_; }

  comunits::TSvcControler* scYdOut = nullptr;
  comunits::TSvcControler* scYdIn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  admincommon::SideParams sideParams_;
  bool sourceEditable_;
  TExchConfigParams params_;
  bool hasImportKey_ = false;

  std::array<QWidget*, 7> page_{};

  // Common.
  QWidget* rowImportLog_ = nullptr;
  QWidget* rowExportLog_ = nullptr;
  QLineEdit* edImportLog_ = nullptr;
  QLineEdit* edExportLog_ = nullptr;
  QCheckBox* chExtendedLogs_ = nullptr;
  // Import.
  QLineEdit* edSharingIn_ = nullptr;
  QLineEdit* edImportWork_ = nullptr;
  QCheckBox* chPop3Enable_ = nullptr;
  QSpinBox* seMailInterval_ = nullptr;
  QLabel* lbInterval_ = nullptr;
  QLabel* lbSeconds_ = nullptr;
  QGroupBox* gbHttp_ = nullptr;
  QSpinBox* seHttpPort_ = nullptr;
  // Export.
  QLineEdit* edExportWork_ = nullptr;
  QButtonGroup* rgTypeChange_ = nullptr;
  QLineEdit* edSharingOut_ = nullptr;
  QToolButton* btSharingOut_ = nullptr;
  QToolButton* btSharingOutDefault_ = nullptr;
  QLineEdit* edSmtpGet_ = nullptr;
  std::array<QComboBox*, 7> cbPrices_{};
  std::array<QLabel*, 7> lbPrices_{};
  comunits::RadioGroupBox* gbClientTypes_ = nullptr;
  comunits::RadioGroupBox* gbSource_ = nullptr;
  QCheckBox* chNotExportNew_ = nullptr;
  QLabel* lbPeriod_ = nullptr;
  QComboBox* cbPeriod_ = nullptr;
  QLabel* lbMonths_ = nullptr;
  QCheckBox* chExportDQV_ = nullptr;
  QCheckBox* chSaveToBackup_ = nullptr;
  // Schedule.
  QButtonGroup* rgScheduleType_ = nullptr;
  QRadioButton* rbPlanned_ = nullptr;
  QRadioButton* rbRepeat_ = nullptr;
  QTableWidget* tbTimes_ = nullptr;
  QPushButton* btAddTime_ = nullptr;
  QPushButton* btDeleteTime_ = nullptr;
  QSpinBox* seRepeat_ = nullptr;
  QComboBox* cbRepeatUnit_ = nullptr;
  QCheckBox* chAutoStart_ = nullptr;
  // Security.
  QGroupBox* gbExportSecurity_ = nullptr;
  QCheckBox* chExportEncrypt_ = nullptr;
  QLabel* lbKeyStatus_ = nullptr;
  QPushButton* btImportKey_ = nullptr;
  QGroupBox* gbImportSecurity_ = nullptr;
  QCheckBox* chImportEncrypt_ = nullptr;
  QPushButton* btGenerateKey_ = nullptr;
  QPushButton* btExportKey_ = nullptr;

  QWidget* MakeCommonPage();
  QWidget* MakeImportPage();
  QWidget* MakeExportPage();
  QWidget* MakeSchedulePage();
  QWidget* MakeSecurityPage();
  QWidget* FolderRow(QLineEdit*& edit, const std::string& service, const std::string& subfolder, int maxLength,
                     QToolButton** browse = nullptr, QToolButton** byDefault = nullptr);
  // The price lists share TYPE_PRICE_SCHEMES, a digit each.
  void ShowPriceSchemes(const std::string& schemes);
  [[nodiscard]] std::string ShownPriceSchemes() const;

  void ApplyRules();
  void ApplyScheduleRules();
  void RenumberTimes();
  void DeleteScheduleTime();
  void UnitChanged();
  [[nodiscard]] QLineEdit* OtherWorkFolder(QLineEdit* edit) const override;
  [[nodiscard]] std::string ServiceHome(const std::string& service) const override;
  void SaveBeforeServiceStart();
  void SetKeyStatus();
};

}  // namespace jvr::ydadmin

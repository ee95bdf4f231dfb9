// The exchange settings dialog: filling and reading the controls, its rules and its actions.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "ComUnits/data/DateForms.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "ComUnits/svc/TSvcControler.h"
#include "ComUnits/widgets/BusyCursor.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/common/SharedTexts.h"
#include "admin/common/config/ConnectionIniAction.h"
#include "admin/common/config/FolderCheck.h"
#include "admin/common/config/MailPage.h"
#include "admin/common/config/ServiceConnection.h"
#include "admin/common/config/ServiceKeys.h"
#include "admin/common/config/ServicesPage.h"
#include "admin/common/config/SideBarPages.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/config/ConfigWindows.h"
#include "admin/yd/config/ScheduleTimes.h"
#include "admin/yd/config/TfmConfig.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/db/UnitOfWork.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::ydadmin {
namespace {

using comunits::Q;
using comunits::S;

// Unit index 2 gives a maximum of 24, index 1 gives 1440, and any other index gives 86400.
int RepeatLimit(int unit) { return unit == 2 ? 24 : unit == 1 ? 1440 : 86400; }

// Read-only fields show the button face; editable ones are white (the palette's base).
void SetEditable(QLineEdit* edit, bool on) {
  // Read-only state and colour are both set here, so the two always agree.
  edit->setReadOnly(!on);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, on ? QApplication::palette().color(QPalette::Base)
                                      : QApplication::palette().color(QPalette::Button));
  edit->setPalette(palette);
}

}  // namespace

// ---- filling and reading ----

void TfmConfig::SetParams(const TExchConfigParams& params) {
  // Kept whole so that GetParams can hand back the fields that no control shows.
  params_ = params;
  ShowConnection(params.ServerName, params.Shema);
  controls_.ShowRecord(ExchangeParams(), params_);
  ShowPriceSchemes(params.TYPE_PRICE_SCHEMES);
  SetTimeList(params.Schedule.TimeList);
  // The key label and the enabling rules come last, so they reflect the values just loaded.
  SetKeyStatus();
  ApplyRules();
}

// Works on params_ in place. A key stored by ImportKey, and every field without a control,
// therefore come back unchanged.
void TfmConfig::GetParams(TExchConfigParams& params) {
  // Fields without a control keep what SetParams received.
  const admincommon::ProgramConnection shown = ShownConnection();
  params_.OraHome = shown.oraHome;
  params_.ServerName = shown.server;
  params_.Shema = shown.schema;
  controls_.ReadRecord(ExchangeParams(), params_);
  params_.TYPE_PRICE_SCHEMES = ShownPriceSchemes();
  params_.Schedule.TimeList = GetTimeList();
  params = params_;
}

void TfmConfig::ShowPriceSchemes(const std::string& schemes) {
  // Each combo reads the digit at its tag minus one. A combo tagged 3 shows its second entry when
  // digit 3 is '1', and its first entry otherwise.
  const std::string digits = NormalizePriceSchemes(schemes, false);
  for (QComboBox* combo : cbPrices_) {
    const int position = combo->property("tag").toInt();
    combo->setCurrentIndex(digits[static_cast<std::size_t>(position - 1)] == '1' ? 1 : 0);
  }
}

std::string TfmConfig::ShownPriceSchemes() const {
  // Eight digits but only seven combos, so any digit that no combo is tagged for stays '0'. If
  // only the combo tagged 2 has its second entry chosen, the result is "01000000".
  std::string digits = "00000000";
  for (const QComboBox* combo : cbPrices_) {
    const int position = combo->property("tag").toInt();
    digits[static_cast<std::size_t>(position - 1)] = combo->currentIndex() == 1 ? '1' : '0';
  }
  return digits;
}

// Mode 1 shows the import side, 2 the export side and 3 both. Any other value hides both sides and
// leaves only Common, E-mail, Services and Security in the side bar.
void TfmConfig::SetServiceMode(int mode) {
  mode_ = mode;
  const bool in = mode == 1 || mode == 3;
  const bool out = mode == 2 || mode == 3;
  rowImportLog_->setVisible(in);
  // Row visibility can only be switched through a QFormLayout, so the log rows are hidden only
  // when their parent uses one.
  if (auto* form = qobject_cast<QFormLayout*>(rowImportLog_->parentWidget()->layout())) {
    form->setRowVisible(rowImportLog_, in);
    form->setRowVisible(rowExportLog_, out);
  }
  services_->ShowSides(in, out);
  mail_->ShowSides(in, out);
  gbImportSecurity_->setVisible(in);
  gbExportSecurity_->setVisible(out);

  // The side-bar order is fixed. Mode 2 gives Common, Export, Schedule, E-mail, Services,
  // Security. Mode 3 adds Import after Common.
  std::vector<admincommon::SideBarPages::Item> items{{&vrstrCommonSettings, kCommon}};
  if (in) items.push_back({&rstrImport, kImport});
  if (out) items.insert(items.end(), {{&rstrExport, kExport}, {&rstrSchedule, kSchedule}});
  items.insert(items.end(), {{&rstrEMail, kMail}, {&rstrServices, kServices}, {&vrstrSecurity, kSecurity}});
  pages_->SetItems(items);
}

QString TfmConfig::KeyStatus() const { return lbKeyStatus_->text(); }

void TfmConfig::SetKeyStatus() {
  // Whether a web public key is known is judged only by params_.ExportPublicKey being non-empty.
  lbKeyStatus_->setText(Q(params_.ExportPublicKey.empty() ? vrstrKeyNotImported : vrstrKeyImported));
}

void TfmConfig::showEvent(QShowEvent* event) {
  // The caption is the menu item's text without its accelerator mark.
  setWindowTitle(Q(vrstrExchangeSettings).remove('&'));
  // The base show handling runs after the title is set.
  admincommon::ExchangeSettingsForm::showEvent(event);
}

// ---- enabling rules ----

void TfmConfig::ApplyRules() {
  // The source and client-type groups can only be changed when the program was started with source
  // editing allowed.
  gbSource_->setEnabled(sourceEditable_);
  gbClientTypes_->setEnabled(sourceEditable_);
  // Any choice other than id 1, including no choice (-1), counts as "by folder". The folder
  // buttons are then on, and the SMTP field is painted read-only.
  const bool byFolder = rgTypeChange_->checkedId() != 1;
  btSharingOut_->setEnabled(byFolder);
  btSharingOutDefault_->setEnabled(byFolder);
  SetEditable(edSmtpGet_, !byFolder);
  const bool auth = mail_->chSmtpAuth->isChecked();
  mail_->edSmtpLogin->setEnabled(auth);
  mail_->edSmtpPass->setEnabled(auth);
  const bool mail = chPop3Enable_->isChecked();
  const bool dqv = chExportDQV_->isChecked();
  lbInterval_->setEnabled(mail);
  lbSeconds_->setEnabled(mail);
  // The mail-check interval follows the mail option only: DQV export has nothing to do with it.
  seMailInterval_->setEnabled(mail);
  for (QWidget* w : std::initializer_list<QWidget*>{lbPeriod_, cbPeriod_, lbMonths_, chNotExportNew_}) {
    // With DQV export checked, the period, the "not new" option and all price combos are switched
    // off.
    w->setEnabled(!dqv);
  }
  for (std::size_t i = 0; i < cbPrices_.size(); ++i) {
    cbPrices_[i]->setEnabled(!dqv);
    lbPrices_[i]->setEnabled(!dqv);
  }
  btGenerateKey_->setEnabled(chImportEncrypt_->isChecked());
  // Re-exporting needs both the import encryption option and a key generated in this session of
  // the dialog.
  btExportKey_->setEnabled(chImportEncrypt_->isChecked() && hasImportKey_);
  btImportKey_->setEnabled(chExportEncrypt_->isChecked());
  ApplyScheduleRules();
}

void TfmConfig::ApplyScheduleRules() {
  // Returns early while the schedule page has not been built yet.
  if (rbPlanned_ == nullptr) return;
  const bool planned = rbPlanned_->isChecked();
  const bool active = pages_->CurrentPage() == kSchedule;
  tbTimes_->setEnabled(planned);
  seRepeat_->setEnabled(!planned);
  cbRepeatUnit_->setEnabled(!planned);
  // Add and delete are enabled only while the schedule page is the current page. Add also stops
  // once kMaxScheduleTimes rows exist.
  btAddTime_->setEnabled(planned && active && static_cast<std::size_t>(tbTimes_->rowCount()) < kMaxScheduleTimes);
  btDeleteTime_->setEnabled(planned && active && tbTimes_->rowCount() > 0);
}

// ---- schedule ----

void TfmConfig::SetTimeList(const std::string& text) {
  const auto times = ParseTimeList(text);
  // The table is rebuilt from scratch. Column 1 holds the time and column 0 the row number added
  // by RenumberTimes.
  tbTimes_->setRowCount(0);
  for (const auto& time : times) {
    const int row = tbTimes_->rowCount();
    tbTimes_->insertRow(row);
    tbTimes_->setItem(row, 1, new QTableWidgetItem(Q(time)));
  }
  RenumberTimes();
  ApplyScheduleRules();
}

std::string TfmConfig::GetTimeList() const {
  std::vector<std::string> times;
  // Every row has the column-1 item that SetTimeList creates, so item() here is not expected to be
  // empty.
  for (int row = 0; row < tbTimes_->rowCount(); ++row) times.push_back(S(tbTimes_->item(row, 1)->text()));
  // Run through the formatter and parser twice, so the text returned is in the form FormatTimeList
  // produces, whatever the cells hold.
  return FormatTimeList(ParseTimeList(FormatTimeList(times)));
}

void TfmConfig::RenumberTimes() {
  for (int row = 0; row < tbTimes_->rowCount(); ++row) {
    auto* number = new QTableWidgetItem(QString::number(row + 1));
    number->setTextAlignment(Qt::AlignCenter);
    tbTimes_->setItem(row, 0, number);
  }
}

bool TfmConfig::AddScheduleTime(const std::string& time) {
  // Works on the normalised list rather than on the table. InsertScheduleTime returns the new row,
  // or nothing when the time is refused.
  std::vector<std::string> times = ParseTimeList(GetTimeList());
  const auto row = InsertScheduleTime(times, time);
  if (!row) return false;
  // Rebuilding through SetTimeList also renumbers the rows and reapplies the add and delete rules.
  SetTimeList(FormatTimeList(times));
  tbTimes_->setCurrentCell(static_cast<int>(*row), 1);
  return true;
}

void TfmConfig::DeleteScheduleTime() {
  const int row = tbTimes_->currentRow();
  // With no current row (-1) nothing is asked or removed.
  if (row < 0 || row >= tbTimes_->rowCount()) return;
  if (comunits::MessageDlgCaption(vrstrMSGDelete, vrstrdelTime, comunits::mtConfirmation, comunits::kMbOKCancel,
                                  this) != comunits::mrOk)
    return;
  tbTimes_->removeRow(row);
  RenumberTimes();
  ApplyScheduleRules();
}

std::optional<std::string> TfmConfig::PickScheduleTime(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName("dlgAddTime");
  dialog.setWindowTitle(Q(vrstrAddTime));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* picker = new QTimeEdit(&dialog);
  picker->setDisplayFormat(data::kMinuteForm);
  // The picker opens at 08:00.
  picker->setTime(QTime(8, 0));
  form->addRow(Q(vrstrTime), picker);
  layout->addLayout(form);
  layout->addSpacing(comunits::ControlSpacing(&dialog));
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  layout->addLayout(
      comunits::OkCancelRow(dialog, comunits::DialogTexts().apply, comunits::DialogTexts().cancel, ok, cancel));
  picker->setFocus();
  // Wide enough for its caption.
  dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 120);
  if (comunits::ExecModal(dialog) != QDialog::Accepted) return std::nullopt;
  return S(picker->time().toString("hh:mm"));
}

void TfmConfig::UnitChanged() {
  const int limit = RepeatLimit(cbRepeatUnit_->currentIndex());
  // Index changes feed RepeatLimit, for example index 2 caps the count at 24.
  seRepeat_->setMaximum(limit);  // a larger count is lowered to the limit
}

bool TfmConfig::eventFilter(QObject* watched, QEvent* event) {
  // Both event types are handled. Accepting the ShortcutOverride stops the key from being
  // dispatched as a shortcut, so the KeyPress that follows arrives here.
  if (watched == tbTimes_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+Insert is not caught.
    const bool ctrl = key->modifiers() == Qt::ControlModifier;
    const bool insert = ctrl && key->key() == Qt::Key_Insert;
    const bool remove = ctrl && key->key() == Qt::Key_Delete;
    if (insert || remove) {
      // Taken here before the form's own Ctrl+Del action can see it.
      event->accept();
      // The button is clicked only on the KeyPress, once, and only if it is enabled, so these keys
      // obey the same rules as the buttons.
      if (event->type() == QEvent::KeyPress) {
        if (insert && btAddTime_->isEnabled()) btAddTime_->click();
        if (remove && btDeleteTime_->isEnabled()) btDeleteTime_->click();
      }
      return true;
    }
  }
  return comunits::TJvrBaseForm::eventFilter(watched, event);
}

// ---- folders ----

std::string TfmConfig::ServiceHome(const std::string& service) const {
  // Any service name other than kYdInService is looked up on the export controller.
  return admincommon::ServiceHome(*(service == kYdInService ? scYdIn : scYdOut));
}

QLineEdit* TfmConfig::OtherWorkFolder(QLineEdit* edit) const {
  // The export work folder and the export sharing folder are paired with each other. Every other
  // field has no partner (nullptr).
  return edit == edExportWork_ ? edSharingOut_ : edit == edSharingOut_ ? edExportWork_ : nullptr;
}

// ---- services ----

void TfmConfig::SaveBeforeServiceStart() {
  // Reads the dialog's current values, not the stored ones, and passes them to the owner's save
  // when one is set.
  TExchConfigParams params;
  GetParams(params);
  if (OnSave) OnSave(params);
}

void TfmConfig::GenerateConnectionFile() {
  // Shared by both callbacks through reference capture. The save callback hands on the values that
  // the settings callback read into it.
  TExchConfigParams p;
  WriteConnectionFile(
      kYdSide,
      {vrstrGenerateConfigFileWarning, vrstrConnectionSchemeEmpty, vrstrDBConnectionFileGenerated,
       admincommon::ConnectionFileMessages()},
      scYdIn, scYdOut,
      [&] {
        GetParams(p);
        return admincommon::ServiceConnectionSettings{.oraHome = p.OraHome,
                                                      .server = p.ServerName,
                                                      .schema = p.Shema,
                                                      .logInPath = p.FolderYDInSrvc,
                                                      .logOutPath = p.FolderOut,
                                                      .extendedLog = p.YDExtendedLogs};
      },
      [&] {
        if (OnSave) OnSave(p);
      },
      site::SiteSettings().PassPhraseYD());
}

// ---- keys ----

void TfmConfig::GenerateNewKey() {
  // Confirmation is asked only when a key already exists in this dialog. Answering anything but
  // Yes leaves the key untouched.
  if (hasImportKey_ && comunits::MessageDlgLang(vrstrReplaceImportKey, comunits::mtConfirmation, comunits::kMbYesNo, 0,
                                                this) != comunits::mrYes)
    return;
  std::string blob;
  {
    // The busy cursor lasts only while the key is generated, and is gone before the file dialog
    // opens.
    comunits::BusyCursor busy;
    crypto::TEnDeCrypt crypt;
    blob = admincommon::GenerateExchangeKey(crypt, admincommon::KeyContainerName(kYdSide), admincommon::KeyMessages());
  }
  // Set before the file is chosen. Cancelling the save still leaves the key made, and the
  // re-export button then lets the blob be written later.
  hasImportKey_ = true;
  ApplyRules();
  const QString file = comunits::GetSaveFileNameJ(this, Q(vrstrSelectFileForKey), QString(), QString());
  if (!file.isEmpty()) admincommon::WriteKeyFile(S(file), blob, admincommon::KeyMessages());
}

void TfmConfig::ExportKeyAgain() {
  crypto::TEnDeCrypt crypt;
  // The blob is exported again from the same key container that GenerateNewKey uses.
  const std::string blob =
      admincommon::ExportExchangeKey(crypt, admincommon::KeyContainerName(kYdSide), admincommon::KeyMessages());
  const QString file = comunits::GetSaveFileNameJ(this, Q(vrstrSelectFileForKey), QString(), QString());
  if (!file.isEmpty()) admincommon::WriteKeyFile(S(file), blob, admincommon::KeyMessages());
}

void TfmConfig::ImportKey() {
  const QString file = comunits::GetOpenFileNameJ(this, Q(vrstrSelectKeyForImport), QString(), QString());
  // An empty name (the dialog was cancelled) changes nothing.
  if (file.isEmpty()) return;
  const std::string hex = admincommon::ReadPublicKeyFileHex(S(file), admincommon::KeyMessages());
  // Stored at once, in a unit of work of its own.
  db::UnitOfWork work(*session_);
  // The key is saved to the database even if the dialog is cancelled afterwards.
  sideParams_.set(std::string(settings::Key("ExportPublicKey").name()), hex);
  work.Commit();
  // The in-memory copy and the label are updated only after the commit has run.
  params_.ExportPublicKey = hex;
  SetKeyStatus();
}

// ---- closing ----

void TfmConfig::accept() {
  // Planned mode with an empty time list is refused, and the schedule page is shown.
  if (rbPlanned_->isChecked() && tbTimes_->rowCount() == 0) {
    ShowPage(kSchedule);
    (void)comunits::MessageDlgLang(rstrScheduleCannotBeEmpty, comunits::mtWarning, comunits::kMbOK, 0, this);
    return;
  }
  // Export encryption needs an imported web public key. Without one the security page is shown and
  // the dialog stays open.
  if (chExportEncrypt_->isChecked() && params_.ExportPublicKey.empty()) {
    ShowPage(kSecurity);
    comunits::ShowErrorBox(this, vrstrKeyShoulBeImported);
    return;
  }
  comunits::TJvrBaseForm::accept();
}

bool ShowExchangeSettings(QWidget* parent, TdmMain& dm, int serviceMode) {
  std::vector<std::string> warnings;
  // The program's own connection and default user, which the constructor takes as its starting
  // connection.
  const admincommon::ProgramConnection connection{dm.GetOraHome(), dm.GetServerName(), dm.ActiveScheme,
                                                  dm.GetDefaultUser()};
  auto form = comunits::MakeForm<TfmConfig>(parent, QString::fromStdString(dm.ActiveScheme), &dm.Session(), connection,
                                            dm.Params(), dm.SourceEditable);
  form->SetParams(LoadExchangeSettings(dm, &warnings));
  form->ShowStoredSecrets(dm.Params());
  if (!warnings.empty()) {
    std::string text;
    // Warnings gathered while loading are joined, one per line, into a single message.
    for (const auto& w : warnings) text += (text.empty() ? "" : "\n") + w;
    (void)comunits::MessageDlgLang(text, comunits::mtWarning, comunits::kMbOK, 0, parent);
  }
  // Captures dm by reference. This is valid because the form does not outlive this function.
  form->OnSave = [&dm](const TExchConfigParams& params) { SaveExchangeSettings(dm, params); };
  // Called after SetParams, so the pages are chosen once the controls are filled.
  form->SetServiceMode(serviceMode);
  // A cancelled dialog saves nothing here, although a service start or a Connection.ini write may
  // already have saved through OnSave.
  if (comunits::ExecModal(*form) != QDialog::Accepted) return false;
  TExchConfigParams params;
  form->GetParams(params);
  SaveExchangeSettings(dm, params);
  return true;
}

}  // namespace jvr::ydadmin

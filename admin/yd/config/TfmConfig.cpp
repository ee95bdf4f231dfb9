/*
 * Builds the YD exchange settings dialog on top of the shared ExchangeSettingsForm. Its pages
 * cover the connection and log folders, export, import, mail, services, schedule and key security.
 * Each control that maps to a stored parameter is registered with Bound under that parameter's
 * name. Several controls call ApplyRules or ApplyScheduleRules when they change, so dependent
 * controls follow their state. The constructor builds every page and adds the pages in slot order.
 * FormCreate, which runs later, fills the price combos, creates the two service controllers and
 * checks whether the import key container already holds a key.
 */
#include "admin/yd/config/TfmConfig.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "ComUnits/svc/TSvcControler.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/common/SharedTexts.h"
#include "admin/common/config/MailPage.h"
#include "admin/common/config/PageParts.h"
#include "admin/common/config/ServiceKeys.h"
#include "admin/common/config/ServicesPage.h"
#include "admin/common/config/SideBarPages.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/config/ScheduleTimes.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::ydadmin {
namespace {

using comunits::Q;

// The price lists: caption and the position of their digit in TYPE_PRICE_SCHEMES (1-based).
struct PriceScheme {
  // Points to the text variable rather than copying it, so the caption is read from the variable
  // when the row is built.
  const std::string* caption;
  int position;
};
// Seven entries, indexed together with cbPrices_ and lbPrices_ in MakeExportPage, so those arrays
// must not be longer than this one. Position 6 does not appear.
const std::array<PriceScheme, 7>& PriceSchemes() {
  static const std::array<PriceScheme, 7> schemes{
      {{&rstrEK, 1}, {&rstrLSP, 2}, {&rstrLS, 3}, {&rstrEKFC, 4}, {&rstrLPCT, 5}, {&rstrLFC, 7}, {&rstrLSC, 8}}};
  return schemes;
}

// The hints of the services' buttons.
const std::string kStartHint = "Запуск службы";
const std::string kStopHint = "Остановка службы";

QSpinBox* Spin(int min, int max, QWidget* parent) { return admincommon::MakeSpin(min, max, parent, ""); }

}  // namespace

// The base receives the folder-dialog texts: the select caption, the read-only message, the
// same-as-work-folder message and the default folder messages.
TfmConfig::TfmConfig(QWidget* owner, QString schema, db::Session* session, admincommon::ProgramConnection connection,
                     admincommon::SideParams params, bool sourceEditable)
    : admincommon::ExchangeSettingsForm(
          owner, std::move(schema), session, std::move(connection),
          {rstrDirSelect, rstrSelectDirIsReadOnly, vrstrExchDirSameWorkDir, admincommon::DefaultFolderMessages()}),
      sideParams_(std::move(params)),
      sourceEditable_(sourceEditable) {
  // Mode 3 is the one with both the import and the export service.
  mode_ = 3;
  // Pages go into fixed page_ slots, so the AddPage loop below adds them in slot order, not in the
  // order they are built here.
  page_[kCommon] = MakeCommonPage();
  page_[kExport] = MakeExportPage();
  page_[kImport] = MakeImportPage();
  mail_ = new admincommon::MailPage({rstrSMTP, rstrServerOutgoingMail, rstrPort, rstrUseAuthentication, rstrUser,
                                     rstrPassword, rstrSenderAdress, rstrPOP3, rstrReceiverAdress, rstrMailInServer,
                                     rstrSecretSet, rstrSecretNotSet, rstrSecretMoved});
  // Toggling SMTP authentication reruns ApplyRules so the rules are reapplied to the mail
  // controls.
  connect(mail_->chSmtpAuth, &QCheckBox::toggled, this, [this] { ApplyRules(); });
  // BindTo registers the mail page's own controls. The two retry spin boxes below are bound
  // separately, under their stored names.
  mail_->BindTo(controls_);
  // The retry settings pass through the dialog.
  Bound(mail_->seTimeOutInterval, "TimeOutInterval");
  Bound(mail_->seTimeOutCount, "TimeOutCount");
  page_[kMail] = mail_;
  services_ = new admincommon::ServicesPage(
      {rstrDataReceiveJVRYDInService, rstrJVRDataComsrvJVRExport_Out, rstrStart, rstrStop, kStartHint, kStopHint},
      "actYd");
  page_[kServices] = services_;
  page_[kSchedule] = MakeSchedulePage();
  page_[kSecurity] = MakeSecurityPage();
  // Every slot must already hold a page here. An unset slot would be passed to AddPage as it
  // stands.
  for (QWidget* page : page_) pages_->AddPage(page);
  AddButtonRow(rstrSave);

  // The schedule rules are applied again each time a page is shown, as well as when the planned
  // button toggles.
  pages_->onPageShown = [this] { ApplyScheduleRules(); };
}

TfmConfig::~TfmConfig() = default;

// The base FormCreate runs first. The combos are cleared before they are filled, so each keeps
// exactly the two choices, "by terminal" and "by converting".
void TfmConfig::FormCreate() {
  admincommon::ExchangeSettingsForm::FormCreate();
  for (QComboBox* combo : cbPrices_) {
    combo->clear();
    combo->addItems({Q(rstrByTerminal), Q(rstrByConverting)});
  }
  // The controllers are made here rather than in the constructor, and both are children of the
  // form.
  scYdOut = new comunits::TSvcControler(this);
  scYdOut->setObjectName("scYdOut");
  scYdIn = new comunits::TSvcControler(this);
  scYdIn->setObjectName("scYdIn");
  // The export controller is bound with false and the import controller with true. Both bindings
  // run SaveBeforeServiceStart, so the settings are saved before either service starts.
  services_->Bind(false, *scYdOut, kYdOutService, [this] { SaveBeforeServiceStart(); });
  services_->Bind(true, *scYdIn, kYdInService, [this] { SaveBeforeServiceStart(); });
  crypto::TEnDeCrypt crypt;
  // The key check runs once per FormCreate, against the container named by kYdSide, and
  // hasImportKey_ keeps the result.
  hasImportKey_ = admincommon::HasExchangeKey(crypt, admincommon::KeyContainerName(kYdSide));
}

// ---- pages ----

QWidget* TfmConfig::FolderRow(QLineEdit*& edit, const std::string& service, const std::string& subfolder, int maxLength,
                              QToolButton** browse, QToolButton** byDefault) {
  const auto folder = MakeFolderRow(service, subfolder);
  edit = folder.edit;
  // A maxLength of 0 leaves the edit's limit unchanged. Only the export exchange folder passes a
  // limit, 255.
  if (maxLength > 0) edit->setMaxLength(maxLength);
  folder.browse->setToolTip(Q(rstrDirSelect));
  folder.byDefault->setToolTip(Q(rstrDefaultDir));
  // browse and byDefault are optional out parameters. Only the export exchange folder row asks for
  // its buttons.
  if (browse) *browse = folder.browse;
  if (byDefault) *byDefault = folder.byDefault;
  return folder.row;
}

QWidget* TfmConfig::MakeCommonPage() {
  QVBoxLayout* layout = nullptr;
  auto* page = MakePage("tsCommon", layout);
  auto* db = admincommon::MakeGroup(rstrParamConnectDB, page);
  auto* form = admincommon::MakeForm(db);
  AddConnectionRows(*form, new QLabel(Q(rstrServerDB), db), new QLabel(Q(rstrShema), db),
                    new QLabel(Q(rstrOraHome), db));
  edSchema_->setMaxLength(30);
  // Leading and trailing spaces typed into the schema are removed at once. textEdited fires only
  // for user edits, so the setText here does not trigger the handler again.
  connect(edSchema_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed != text) edSchema_->setText(trimmed);
  });
  layout->addWidget(db);

  auto* logs = admincommon::MakeGroup(rstrJournalDirs, page);
  auto* logForm = admincommon::MakeForm(logs);
  // The import log row and the export log row are kept in rowImportLog_ and rowExportLog_, unlike
  // the other folder rows.
  rowImportLog_ = FolderRow(edImportLog_, kYdInService, "", 0);
  Bound(edImportLog_, "FolderYDInSrvc");
  logForm->addRow(Q(rstrImportDir), rowImportLog_);
  rowExportLog_ = FolderRow(edExportLog_, kYdOutService, "", 0);
  Bound(edExportLog_, "FolderOut");
  logForm->addRow(Q(rstrExportJournal), rowExportLog_);
  chExtendedLogs_ = Bound(new QCheckBox(Q(rstrExtendedJournals), logs), "YDExtendedLogs");
  logForm->addRow(chExtendedLogs_);
  layout->addWidget(logs);

  auto* generate = new QPushButton(Q(vrstrGenerateConnectionFile), page);
  generate->setObjectName("btGenerateConnectionFile");
  comunits::ConnectGuarded(generate, &QPushButton::clicked, this, [this] { GenerateConnectionFile(); });
  layout->addWidget(generate, 0, Qt::AlignLeft);
  layout->addStretch(1);
  return page;
}

QWidget* TfmConfig::MakeImportPage() {
  QVBoxLayout* layout = nullptr;
  auto* page = MakePage("tsImport", layout);
  // The form is made without a parent. It joins the page when it is added to the page's layout.
  auto* form = admincommon::MakeForm(nullptr);
  form->addRow(Q(rstrExchangeDir), FolderRow(edSharingIn_, kYdInService, "Sharing", 0));
  Bound(edSharingIn_, "FolderSharingYDIn");
  form->addRow(Q(rstrFileExportDir), FolderRow(edImportWork_, kYdInService, "Import", 0));
  Bound(edImportWork_, "CFolderYDImport");
  layout->addLayout(form);
  chPop3Enable_ = Bound(new QCheckBox(Q(rstrPop3Enable), page), "Pop3EnableYDIn");
  layout->addWidget(chPop3Enable_);
  auto* interval = admincommon::IndentedRow();
  lbInterval_ = new QLabel(Q(rstrInterval), page);
  seMailInterval_ = Bound(Spin(0, 9999999, page), "CIntervalYDInSrvc");
  lbInterval_->setBuddy(seMailInterval_);
  lbSeconds_ = new QLabel(Q(rstrSeconds), page);
  interval->addWidget(lbInterval_);
  interval->addWidget(seMailInterval_);
  interval->addWidget(lbSeconds_);
  interval->addStretch(1);
  layout->addLayout(interval);
  // Toggling POP3 reruns ApplyRules. The interval label, spin box and seconds label are kept as
  // members, so the rules can reach them.
  connect(chPop3Enable_, &QCheckBox::toggled, this, [this] { ApplyRules(); });
  // Kept through the dialog; no program of the system receives packages over HTTP.
  gbHttp_ = admincommon::MakeGroup(rstrgbHttpServer, page);
  auto* http = admincommon::MakeForm(gbHttp_);
  seHttpPort_ = Bound(Spin(0, 65535, gbHttp_), "HTTPYDServerPort");
  http->addRow(Q(rstrlblHttpPort), seHttpPort_);
  // The port stays bound, so its stored value is loaded and saved, but the group is never shown.
  gbHttp_->setVisible(false);
  layout->addWidget(gbHttp_);
  layout->addStretch(1);
  return page;
}

QWidget* TfmConfig::MakeExportPage() {
  QVBoxLayout* layout = nullptr;
  auto* page = MakePage("tsExport", layout);
  auto* form = admincommon::MakeForm(nullptr);
  form->addRow(Q(rstrFileExportDir), FolderRow(edExportWork_, kYdOutService, "", 0));
  Bound(edExportWork_, "FolderExport");
  auto* change = admincommon::MakeGroup(rstrChacngeMethod, page);
  auto* changeLayout = new QGridLayout(change);
  // Button ids are the stored values: 0 through the exchange folder, 1 by mail.
  rgTypeChange_ = Bound(new QButtonGroup(change), "TypeChange");
  auto* byFolder = new QRadioButton(Q(rstrExchangeDir), change);
  auto* byMail = new QRadioButton(Q(rstrOnEMail), change);
  rgTypeChange_->addButton(byFolder, 0);
  rgTypeChange_->addButton(byMail, 1);
  changeLayout->addWidget(byFolder, 0, 0);
  // This row alone keeps its buttons, in btSharingOut_ and btSharingOutDefault_, so that other
  // code can reach them.
  changeLayout->addWidget(
      FolderRow(edSharingOut_, kYdOutService, "Sharing", 255, &btSharingOut_, &btSharingOutDefault_), 0, 1);
  Bound(edSharingOut_, "FolderSharing");
  changeLayout->addWidget(byMail, 1, 0);
  edSmtpGet_ = Bound(new QLineEdit(change), "SMTPGet");
  changeLayout->addWidget(edSmtpGet_, 1, 1);
  // idToggled fires for both the button turned off and the button turned on. Only the second
  // reruns ApplyRules, so one switch applies the rules once.
  connect(rgTypeChange_, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) ApplyRules();
  });
  layout->addLayout(form);
  layout->addWidget(change);

  auto* middle = new QHBoxLayout;
  auto* prices = admincommon::MakeGroup(rstrPRicesYD, page);
  auto* priceGrid = new QGridLayout(prices);
  priceGrid->addWidget(new QLabel("<b>" + Q(rstrServicingSheme) + "</b>", prices), 0, 0);
  priceGrid->addWidget(new QLabel("<b>" + Q(rstrOnPrice) + "</b>", prices), 0, 1);
  // Row 0 holds the bold headers, so scheme i goes to grid row i + 1. The tag carries the scheme's
  // digit position: the sixth combo, index 5, goes to row 6 with tag 7.
  for (std::size_t i = 0; i < cbPrices_.size(); ++i) {
    lbPrices_[i] = new QLabel(Q(*PriceSchemes()[i].caption), prices);
    cbPrices_[i] = new QComboBox(prices);
    cbPrices_[i]->setProperty("tag", PriceSchemes()[i].position);
    lbPrices_[i]->setBuddy(cbPrices_[i]);
    priceGrid->addWidget(lbPrices_[i], static_cast<int>(i) + 1, 0);
    priceGrid->addWidget(cbPrices_[i], static_cast<int>(i) + 1, 1);
  }
  middle->addWidget(prices);
  auto* radios = new QVBoxLayout;
  // Item ids are the stored values: client types 1 firms, 2 private persons, 0 all; sources 1, 2, 0.
  gbClientTypes_ = Bound(new comunits::RadioGroupBox(
                             page, "gbClientTypes", admincommon::FramedCaption(rstrrgClientsType),
                             std::vector<comunits::RadioItem>{
                                 {1, Q(rstrrgClientsType0)}, {2, Q(rstrrgClientsType1)}, {0, Q(rstrrgClientsType2)}}),
                         "CLIENT_TYPE_EXPORT");
  radios->addWidget(gbClientTypes_);
  gbSource_ = Bound(new comunits::RadioGroupBox(
                        page, "gbSource", admincommon::FramedCaption(rstrrgSrc),
                        std::vector<comunits::RadioItem>{{1, Q(rstrrgSrc0)}, {2, Q(rstrrgSrc1)}, {0, Q(rstrrgSrc2)}}),
                    "SOURCE_DATA");
  radios->addWidget(gbSource_);
  radios->addStretch(1);
  middle->addLayout(radios);
  layout->addLayout(middle);

  chNotExportNew_ = Bound(new QCheckBox(Q(rstrNotToExportClientsInWeb), page), "EXPORT_NEW_CLIENT");
  layout->addWidget(chNotExportNew_);
  auto* period = new QHBoxLayout;
  lbPeriod_ = new QLabel(Q(rstrUnloadTRN), page);
  cbPeriod_ = Bound(new QComboBox(page), "EXPORT_PERIOD");
  // Only 1, 2, 3 or 6 can be chosen, and the label after the combo gives the unit as months.
  cbPeriod_->addItems({"1", "2", "3", "6"});
  lbPeriod_->setBuddy(cbPeriod_);
  lbMonths_ = new QLabel(Q(rstrMon), page);
  period->addWidget(lbPeriod_);
  period->addWidget(cbPeriod_);
  period->addWidget(lbMonths_);
  period->addStretch(1);
  layout->addLayout(period);
  chExportDQV_ = Bound(new QCheckBox(Q(vrstrExportDQV), page), "ExportDQV");
  // Toggling the ExportDQV box also reruns ApplyRules.
  connect(chExportDQV_, &QCheckBox::toggled, this, [this] { ApplyRules(); });
  layout->addWidget(chExportDQV_);
  chSaveToBackup_ = Bound(new QCheckBox(Q(vrstrSaveToBackup), page), "SAVE_TO_BACKUP");
  layout->addWidget(chSaveToBackup_);
  layout->addStretch(1);
  return page;
}

QWidget* TfmConfig::MakeSchedulePage() {
  QVBoxLayout* layout = nullptr;
  auto* page = MakePage("tsSchedule", layout);
  auto* group = admincommon::MakeGroup(rstrExportSchedule, page);
  auto* grid = new QGridLayout(group);
  rbPlanned_ = new QRadioButton(Q(vrstrPlanned), group);
  rbRepeat_ = new QRadioButton(Q(vrstrEvery), group);
  // Button ids are the stored values: 1 at the times of the list, 0 repeated.
  rgScheduleType_ = Bound(new QButtonGroup(group), "ScheduleType");
  rgScheduleType_->addButton(rbPlanned_, 1);
  rgScheduleType_->addButton(rbRepeat_, 0);
  grid->addWidget(rbPlanned_, 0, 0, 1, 2);
  // Cells cannot be edited in place. The table's events go through this form's event filter, and
  // the button captions name Ctrl+Ins and Ctrl+Del.
  tbTimes_ = new QTableWidget(0, 2, group);
  tbTimes_->setObjectName("tbTimes");
  tbTimes_->setHorizontalHeaderLabels({Q(vrstrNumber), Q(vrstrTime)});
  tbTimes_->verticalHeader()->setVisible(false);
  tbTimes_->horizontalHeader()->setStretchLastSection(true);
  tbTimes_->setColumnWidth(0, 50);
  tbTimes_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tbTimes_->setSelectionMode(QAbstractItemView::SingleSelection);
  tbTimes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tbTimes_->installEventFilter(this);
  grid->addWidget(tbTimes_, 1, 0, 1, 2);
  btAddTime_ = new QPushButton(Q(vrstrAdd) + "  (Ctrl+Ins)", group);
  btDeleteTime_ = new QPushButton(Q(vrstrDelete) + "  (Ctrl+Del)", group);
  comunits::ConnectGuarded(btAddTime_, &QPushButton::clicked, this, [this] {
    // When PickScheduleTime returns nothing, nothing is added.
    if (auto time = PickScheduleTime(this)) AddScheduleTime(*time);
  });
  comunits::ConnectGuarded(btDeleteTime_, &QPushButton::clicked, this, [this] { DeleteScheduleTime(); });
  grid->addWidget(btAddTime_, 2, 0);
  grid->addWidget(btDeleteTime_, 2, 1);
  grid->addWidget(rbRepeat_, 3, 0, 1, 2);
  auto* repeat = new QHBoxLayout;
  auto* every = new QLabel(Q(vrstrPattern), group);
  // 1 to 86400 is only the starting range. The chosen unit sets the count's bounds through
  // UnitChanged.
  seRepeat_ = Spin(1, 86400, group);
  every->setBuddy(seRepeat_);
  cbRepeatUnit_ = new QComboBox(group);
  // Item data are the stored values: 0 seconds, 1 minutes, 2 hours. The unit bounds the count, so
  // it is filled in first.
  cbRepeatUnit_->addItem(Q(vrstrSecond), QStringLiteral("0"));
  cbRepeatUnit_->addItem(Q(vrstrMinute), QStringLiteral("1"));
  cbRepeatUnit_->addItem(Q(vrstrHour), QStringLiteral("2"));
  // QSpinBox clamps any value outside its current range. If the count were loaded before the unit,
  // the count could be cut to the previous unit's bound.
  Bound(cbRepeatUnit_, "RepeatEveryTimeHMS");
  Bound(seRepeat_, "Interval");
  connect(cbRepeatUnit_, &QComboBox::currentIndexChanged, this, [this] { UnitChanged(); });
  repeat->addWidget(every);
  repeat->addWidget(seRepeat_);
  repeat->addWidget(cbRepeatUnit_);
  repeat->addStretch(1);
  grid->addLayout(repeat, 4, 0, 1, 2);
  // Only the planned button is watched. Both buttons share one group, so switching to repeat also
  // toggles it off.
  connect(rbPlanned_, &QRadioButton::toggled, this, [this] { ApplyScheduleRules(); });
  layout->addWidget(group, 1);
  chAutoStart_ = Bound(new QCheckBox(Q(vrstrAutoStart), page), "IsAutoStart");
  layout->addWidget(chAutoStart_);
  return page;
}

QWidget* TfmConfig::MakeSecurityPage() {
  QVBoxLayout* layout = nullptr;
  auto* page = MakePage("tsSecurity", layout);
  gbExportSecurity_ = admincommon::MakeGroup(vrstrExportData, page);
  auto* exportLayout = new QVBoxLayout(gbExportSecurity_);
  // Both encryption boxes rerun ApplyRules when they are toggled.
  chExportEncrypt_ = Bound(new QCheckBox(Q(vrstrUseEncryption), gbExportSecurity_), "EnableExportEncrypt");
  connect(chExportEncrypt_, &QCheckBox::toggled, this, [this] { ApplyRules(); });
  exportLayout->addWidget(chExportEncrypt_);
  // The key status label is created without text.
  lbKeyStatus_ = new QLabel(gbExportSecurity_);
  lbKeyStatus_->setObjectName("lbKeyStatus");
  exportLayout->addWidget(lbKeyStatus_);
  auto* importInfo = new QLabel(Q(vrstrImportKeyInfo), gbExportSecurity_);
  importInfo->setWordWrap(true);
  exportLayout->addWidget(importInfo);
  btImportKey_ = new QPushButton(Q(vrstrImportKey), gbExportSecurity_);
  btImportKey_->setObjectName("btImportKey");
  comunits::ConnectGuarded(btImportKey_, &QPushButton::clicked, this, [this] { ImportKey(); });
  exportLayout->addWidget(btImportKey_, 0, Qt::AlignLeft);
  layout->addWidget(gbExportSecurity_);

  gbImportSecurity_ = admincommon::MakeGroup(vrstrImportData, page);
  auto* importLayout = new QVBoxLayout(gbImportSecurity_);
  chImportEncrypt_ = Bound(new QCheckBox(Q(vrstrUseEncryption), gbImportSecurity_), "EnableImportEncrypt");
  connect(chImportEncrypt_, &QCheckBox::toggled, this, [this] { ApplyRules(); });
  importLayout->addWidget(chImportEncrypt_);
  auto* keyButtons = new QHBoxLayout;
  btGenerateKey_ = new QPushButton(Q(vrstrGenerateNewKey), gbImportSecurity_);
  btGenerateKey_->setObjectName("btGenerateKey");
  // Generating a key and exporting it again are separate buttons in the import group. The
  // import-key button belongs to the export group.
  comunits::ConnectGuarded(btGenerateKey_, &QPushButton::clicked, this, [this] { GenerateNewKey(); });
  btExportKey_ = new QPushButton(Q(vrstrExportKey), gbImportSecurity_);
  btExportKey_->setObjectName("btExportKey");
  comunits::ConnectGuarded(btExportKey_, &QPushButton::clicked, this, [this] { ExportKeyAgain(); });
  keyButtons->addWidget(btGenerateKey_);
  keyButtons->addWidget(btExportKey_);
  keyButtons->addStretch(1);
  importLayout->addLayout(keyButtons);
  auto* genInfo = new QLabel(Q(vrstrGenKeyInfo), gbImportSecurity_);
  genInfo->setWordWrap(true);
  importLayout->addWidget(genInfo);
  layout->addWidget(gbImportSecurity_);
  layout->addStretch(1);
  return page;
}

}  // namespace jvr::ydadmin

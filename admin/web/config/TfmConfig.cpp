/*
 * Builds the web exchange settings dialog on the shared ExchangeSettingsForm: common, import,
 * export, mail, services and security pages. Widgets are tied to named settings keys with Bound.
 * Captions and group titles are recorded in texts_ and groups_ as pairs of widget and text key, so
 * the texts can be set later. Toggles that affect other controls rerun ApplyRules. FormCreate must
 * run after the constructor: it makes the two service controllers and binds the services page,
 * whose start first saves the controls.
 */
#include "admin/web/config/TfmConfig.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "ComUnits/svc/TSvcControler.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/common/SharedTexts.h"
#include "admin/common/config/MailPage.h"
#include "admin/common/config/PageParts.h"
#include "admin/common/config/ServicesPage.h"
#include "admin/common/config/SideBarPages.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {
namespace {

using comunits::Q;

// Thin wrappers over the shared page helpers, used when building the pages.
QSpinBox* Spin(int min, int max, QWidget* parent, const char* name) {
  return admincommon::MakeSpin(min, max, parent, name);
}
QFormLayout* Form(QWidget* parent) { return admincommon::MakeForm(parent); }

}  // namespace

TfmConfig::TfmConfig(QWidget* owner, QString schema, db::Session* session, ProgramConnection connection)
    : admincommon::ExchangeSettingsForm(owner, std::move(schema), session, std::move(connection),
                                        {vrstrDirSelection, rstrSelectDirIsReadOnly, vrstrExchDirCannotBeSameAsWorkDir,
                                         admincommon::DefaultFolderMessages()}) {
  // Each page goes into its slot of page_, and the loop below adds them in slot order, not in the
  // order they are made here.
  page_[kCommon] = MakeCommonPage();
  page_[kImport] = MakeImportPage();
  page_[kExport] = MakeExportPage();
  mail_ = new admincommon::MailPage({vrstrSMTPExport, vrstrOutgoingServer, vrstrPort1, vrstrUseAuthentication, rstrUser,
                                     vrstrPassword, vrstrSenderAddress, vrstrPOP3Import, vrstrReceiverAddress,
                                     vrstrServerIncoming, vrstrSecretSet, vrstrSecretNotSet, vrstrSecretMoved});
  // Switching SMTP authentication reruns the rules so the dependent mail fields follow.
  connect(mail_->chSmtpAuth, &QCheckBox::toggled, this, [this] { ApplyRules(); });
  // The mail page ties its own fields to settings keys through the form's shared control list.
  mail_->BindTo(controls_);
  // The retry settings pass through the dialog.
  Bound(mail_->seTimeOutInterval, "TimeOutIntervalWeb");
  Bound(mail_->seTimeOutCount, "TimeOutCountWeb");
  page_[kMail] = mail_;
  services_ = new admincommon::ServicesPage(
      {vrstrReceivingDataFromYD, vrstrTransferDataToYD, vrstrRun, vrstrStop, vrstrRunService, vrstrStopService},
      "actWeb");
  page_[kServices] = services_;
  page_[kSecurity] = MakeSecurityPage();
  for (QWidget* page : page_) pages_->AddPage(page);
  // One button row whose main button carries the Save caption.
  AddButtonRow(vrstrSave);
}

TfmConfig::~TfmConfig() = default;

void TfmConfig::FormCreate() {
  // The base part runs first; the controllers are made only afterwards.
  admincommon::ExchangeSettingsForm::FormCreate();
  scWebOut = new comunits::TSvcControler(this);
  scWebOut->setObjectName("scWebOut");
  scWebIn = new comunits::TSvcControler(this);
  scWebIn->setObjectName("scWebIn");
  // The service starts on the parameters shown.
  services_->Bind(false, *scWebOut, kWebOutService, [this] { SaveFromControls(); });
  // The first argument tells the page which of its two service slots it binds: false for the
  // export (out) service, true for the import (in) service.
  services_->Bind(true, *scWebIn, kWebInService, [this] { SaveFromControls(); });
}

// Only a pointer to the key is kept, so the key string must live as long as the form.
template <class W>
W* TfmConfig::Texted(W* widget, const std::string& key) {
  texts_.emplace_back(widget, &key);
  return widget;
}

// Records the group with a pointer to its title key, the same way Texted does for captions.
QGroupBox* TfmConfig::Group(const std::string& key, QWidget* parent) {
  auto* group = admincommon::MakeGroup(key, parent);
  groups_.emplace_back(group, &key);
  return group;
}

// ---- pages ----

QWidget* TfmConfig::FolderRow(QLineEdit*& edit, const char* name, const std::string& service,
                              const std::string& subfolder) {
  // The shared helper returns the row together with its edit, browse and default buttons.
  const auto folder = MakeFolderRow(service, subfolder);
  edit = folder.edit;
  edit->setObjectName(name);
  // Only the buttons change a folder.
  edit->setReadOnly(true);
  // Button names are the edit's name with a prefix, e.g. "bbtnedFolderOut" and "bdefedFolderOut".
  folder.browse->setObjectName(QStringLiteral("bbtn") + name);
  folder.byDefault->setObjectName(QStringLiteral("bdef") + name);
  texts_.emplace_back(folder.browse, &vrstrDirSelection);
  texts_.emplace_back(folder.byDefault, &vrstrSetDefaultDir);
  return folder.row;
}

QWidget* TfmConfig::MakeCommonPage() {
  QVBoxLayout* layout = nullptr;
  auto* page = MakePage("tsCommon", layout);
  auto* db = Group(vrstrDBConnectionParams, page);
  auto* form = Form(db);
  AddConnectionRows(*form, Texted(new QLabel(db), vrstrDBServer), Texted(new QLabel(db), vrstrConnectionScheme),
                    new QLabel("Oracle Home", db));
  layout->addWidget(db);

  auto* logs = Group(vrstrJournalsDirs, page);
  auto* logForm = Form(logs);
  // The log folders belong to their service, with no subfolder.
  rowInSrvcLog_ = FolderRow(edFolderInSrvcLog_, "edFolderInSrvcLog", kWebInService, "");
  Bound(edFolderInSrvcLog_, "FolderWebInSrvc");
  logForm->addRow(Texted(new QLabel(logs), vrstrImportJournal), rowInSrvcLog_);
  rowFolderOut_ = FolderRow(edFolderOut_, "edFolderOut", kWebOutService, "");
  Bound(edFolderOut_, "FolderOutWeb");
  logForm->addRow(Texted(new QLabel(logs), vrstrExportJourmal), rowFolderOut_);
  chbExtendedLogs_ = Bound(Texted(new QCheckBox(logs), vrstrExtendedJoutnals), "WebExtendedLogs");
  chbExtendedLogs_->setObjectName("chbExtendedLogs");
  logForm->addRow(chbExtendedLogs_);
  layout->addWidget(logs);

  btnGenerateConnectionFile_ = Texted(new QPushButton(page), vrstrMakeCongigFile);
  btnGenerateConnectionFile_->setObjectName("btnGenerateConnectionFile");
  // Visibility follows connectionFile_ as it stands when the page is built.
  btnGenerateConnectionFile_->setVisible(connectionFile_);
  comunits::ConnectGuarded(btnGenerateConnectionFile_, &QPushButton::clicked, this,
                           [this] { GenerateConnectionFile(); });
  layout->addWidget(btnGenerateConnectionFile_, 0, Qt::AlignLeft);
  layout->addStretch(1);
  return page;
}

QWidget* TfmConfig::MakeImportPage() {
  QVBoxLayout* layout = nullptr;
  auto* page = MakePage("tsImport", layout);
  // Made without a parent and added to the page layout below.
  auto* form = Form(nullptr);
  form->addRow(Texted(new QLabel(page), vrstrWorkDir),
               FolderRow(edFolderImport_, "edFolderImport", kWebInService, "Import"));
  Bound(edFolderImport_, "FolderWebImport");
  form->addRow(Texted(new QLabel(page), vrstrExchDir),
               FolderRow(edSharingFolder_, "edSharingFolder", kWebInService, "Sharing"));
  Bound(edSharingFolder_, "FolderSharing");
  layout->addLayout(form);
  auto* remark = Texted(new QLabel(page), vrstrExchDirRemark);
  remark->setWordWrap(true);
  layout->addWidget(remark);
  chkPop3Enable_ = Bound(Texted(new QCheckBox(page), vrstrReceivePacketsWithEmail), "Pop3Enable");
  chkPop3Enable_->setObjectName("chkPop3Enable");
  layout->addWidget(chkPop3Enable_);
  auto* interval = admincommon::IndentedRow();
  lbInterval_ = Texted(new QLabel(page), vrstrEmailCheckInterval);
  // The e-mail check interval accepts 0 to 9999999 seconds.
  zfkedIntervalWebInSrvc_ = Bound(Spin(0, 9999999, page, "zfkedIntervalWebInSrvc"), "IntervalWebInSrvc");
  lbInterval_->setBuddy(zfkedIntervalWebInSrvc_);
  lbSeconds_ = Texted(new QLabel(page), vrstrSeconds);
  interval->addWidget(lbInterval_);
  interval->addWidget(zfkedIntervalWebInSrvc_);
  interval->addWidget(lbSeconds_);
  interval->addStretch(1);
  layout->addLayout(interval);
  chkCheckEmailThreadSeparate_ =
      Bound(Texted(new QCheckBox(page), vrstrCheckEmailThreadSeparate), "CheckEmailThreadSeparate");
  chkCheckEmailThreadSeparate_->setObjectName("chkCheckEmailThreadSeparate");
  auto* separate = admincommon::IndentedRow();
  separate->addWidget(chkCheckEmailThreadSeparate_);
  layout->addLayout(separate);
  // Turning POP3 off also unchecks the separate-thread box, so that box never stays on with POP3
  // off; the rules then rerun.
  connect(chkPop3Enable_, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) chkCheckEmailThreadSeparate_->setChecked(false);
    ApplyRules();
  });
  layout->addStretch(1);
  return page;
}

QWidget* TfmConfig::MakeExportPage() {
  QVBoxLayout* layout = nullptr;
  auto* page = MakePage("tsExport", layout);
  auto* form = Form(nullptr);
  form->addRow(Texted(new QLabel(page), vrstrWorkDir),
               FolderRow(edFolderExport_, "edFolderExport", kWebOutService, ""));
  Bound(edFolderExport_, "FolderWebExport");
  auto* interval = new QHBoxLayout;
  edtIntervalWeb_ = Bound(Spin(0, 9999999, page, "edtIntervalWeb"), "IntervalWeb");
  interval->addWidget(edtIntervalWeb_);
  interval->addWidget(Texted(new QLabel(page), vrstrSeconds));
  interval->addStretch(1);
  form->addRow(Texted(new QLabel(page), vrstrSessionsInterval), interval);
  layout->addLayout(form);

  // Builds one login-generation block: a check box and, indented under it, a two-choice group,
  // each bound to its own key, both rerunning the rules when changed.
  const auto generation = [this, page, layout](QCheckBox*& check, const std::string& caption,
                                               comunits::RadioGroupBox*& radios, const char* checkName,
                                               const char* radiosName, settings::Key checkKey,
                                               settings::Key radiosKey) {
    check = Bound(Texted(new QCheckBox(page), caption), checkKey);
    check->setObjectName(checkName);
    layout->addWidget(check);
    // Item ids are the stored values: 0 the client's e-mail address, 1 the card's graphic number.
    radios = Bound(new comunits::RadioGroupBox(page, radiosName, QString(),
                                               std::vector<comunits::RadioItem>{{0, QString()}, {1, QString()}}),
                   radiosKey);
    auto* indent = admincommon::IndentedRow();
    indent->addWidget(radios, 1);
    layout->addLayout(indent);
    connect(check, &QCheckBox::toggled, this, [this] { ApplyRules(); });
    // idToggled fires for the button turned off as well as the one turned on, so only the
    // turned-on one reruns the rules and a switch runs them once.
    connect(radios->Buttons(), &QButtonGroup::idToggled, this, [this](int, bool on) {
      if (on) ApplyRules();
    });
  };
  // Logins for card holders, stored under GenerateLogin and CardGrNumToLogin.
  generation(chkGenerateLogin_, vrstrGeneratePSLoginOn, rgParamsOfGeneration_, "chkGenerateLogin",
             "rgParamsOfGeneration", "GenerateLogin", "CardGrNumToLogin");
  // Placed indented under the card-holder block, before the firm block.
  chkPasswordIsLogin_ = Bound(Texted(new QCheckBox(page), vrstrPasswordIsLogin), "PasswordIsLogin");
  chkPasswordIsLogin_->setObjectName("chkPasswordIsLogin");
  auto* indent = admincommon::IndentedRow();
  indent->addWidget(chkPasswordIsLogin_);
  layout->addLayout(indent);
  // The same block for firms, under its own pair of keys.
  generation(chkGenerateLoginForFirm_, vrstrGenerateFrmLoginOn, rgParamsOfGenerationFirm_, "chkGenerateLoginForFirm",
             "rgParamsOfGenerationFirm", "GenerateLoginForFirm", "CardGrNumToLoginFirm");
  chkCheckTrnExists_ = Bound(Texted(new QCheckBox(page), vrstrDoNotGenerateLogin), "CheckTrnExists");
  chkCheckTrnExists_->setObjectName("chkCheckTrnExists");
  layout->addWidget(chkCheckTrnExists_);
  chkSaveToBackup_ = Bound(Texted(new QCheckBox(page), vrstrSaveToBackup), "SAVE_TO_BACKUP");
  chkSaveToBackup_->setObjectName("chkSaveToBackup");
  layout->addWidget(chkSaveToBackup_);
  layout->addStretch(1);
  return page;
}

QWidget* TfmConfig::MakeSecurityPage() {
  QVBoxLayout* layout = nullptr;
  auto* page = MakePage("tsSecurity", layout);
  auto* group = Group(vrstrEmitentSecurExchangeSettings, page);
  auto* inner = new QVBoxLayout(group);
  // The button takes this action as its default action, so enabling or disabling the action also
  // governs the button.
  actEditEmitentKeys = new QAction(this);
  actEditEmitentKeys->setObjectName("actEditEmitentKeys");
  comunits::ConnectGuarded(actEditEmitentKeys, &QAction::triggered, this, [this] { EditEmitentKeys(); });
  tbEditKeys_ = new QToolButton(group);
  tbEditKeys_->setObjectName("tbEditEmitentKeys");
  tbEditKeys_->setDefaultAction(actEditEmitentKeys);
  tbEditKeys_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  inner->addWidget(tbEditKeys_, 0, Qt::AlignLeft);
  // One column, whole-row single selection and no in-place editing.
  grdEmitents_ = new QTableWidget(0, 1, group);
  grdEmitents_->setObjectName("grdEmitents");
  grdEmitents_->verticalHeader()->setVisible(false);
  grdEmitents_->horizontalHeader()->setStretchLastSection(true);
  grdEmitents_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdEmitents_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdEmitents_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double click triggers the edit only while the action is enabled, so it obeys the same rules
  // as the button.
  connect(grdEmitents_, &QTableWidget::cellDoubleClicked, this, [this] {
    if (actEditEmitentKeys->isEnabled()) actEditEmitentKeys->trigger();
  });
  inner->addWidget(grdEmitents_, 1);
  layout->addWidget(group, 1);
  return page;
}

}  // namespace jvr::webadmin

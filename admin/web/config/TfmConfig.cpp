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
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "ComUnits/svc/TSvcControler.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/common/config/MailPage.h"
#include "admin/common/config/PageParts.h"
#include "admin/common/config/ServicesPage.h"
#include "admin/common/config/SideBarPages.h"
#include "admin/common/main/DialogButtons.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {
namespace {

using comunits::Q;

// Labels right-aligned to one right edge; the TLS checks say "SSL/TLS".
constexpr admincommon::PageLook kLook{true, "SSL/TLS", 100};

QSpinBox* Spin(int min, int max, QWidget* parent, const char* name) {
  return admincommon::MakeSpin(min, max, parent, name);
}
QLineEdit* Edit(QWidget* parent, const char* name) { return admincommon::MakeEdit(parent, name); }
QFormLayout* Form(QWidget* parent) { return admincommon::MakeForm(parent, kLook); }

}  // namespace

TfmConfig::TfmConfig(QWidget* owner, QString schema, db::Session* session, ProgramConnection connection)
    : admincommon::ExchangeSettingsForm(
          owner, std::move(schema), session, std::move(connection),
          {vrstrDirSelection, rstrSelectDirIsReadOnly, vrstrExchDirCannotBeSameAsWorkDir}) {
  page_[kCommon] = MakeCommonPage();
  page_[kImport] = MakeImportPage();
  page_[kExport] = MakeExportPage();
  mail_ = new admincommon::MailPage(
      {vrstrSMTPExport, vrstrOutgoingServer, vrstrPort1, vrstrUseAuthentication, rstrUser, vrstrPassword,
       vrstrSenderAddress, vrstrPOP3Import, vrstrReceiverAddress, vrstrServerIncoming},
      kLook);
  connect(mail_->chSmtpAuth, &QCheckBox::toggled, this, [this] { ApplyRules(); });
  page_[kMail] = mail_;
  services_ = new admincommon::ServicesPage(
      {vrstrReceivingDataFromYD, vrstrTransferDataToYD, vrstrRun, vrstrStop, vrstrRunService, vrstrStopService}, kLook,
      "actWeb");
  page_[kServices] = services_;
  page_[kSecurity] = MakeSecurityPage();
  for (QWidget* page : page_) pages_->AddPage(page);
  root_->addLayout(
      admincommon::OkCancelRow(*this, vrstrSave, comunits::DialogTexts().canceling, btnOK_, btnCancel_, false));

  resize(780, 560);
}

TfmConfig::~TfmConfig() = default;

void TfmConfig::FormCreate() {
  admincommon::ExchangeSettingsForm::FormCreate();
  scWebOut = new comunits::TSvcControler(this);
  scWebOut->setObjectName("scWebOut");
  scWebIn = new comunits::TSvcControler(this);
  scWebIn->setObjectName("scWebIn");
  // The service starts on the parameters shown.
  services_->Bind(false, *scWebOut, kWebOutService, [this] { SaveFromControls(); });
  services_->Bind(true, *scWebIn, kWebInService, [this] { SaveFromControls(); });
}

template <class W>
W* TfmConfig::Texted(W* widget, const std::string& key) {
  texts_.emplace_back(widget, &key);
  return widget;
}

QGroupBox* TfmConfig::Group(const std::string& key, QWidget* parent) {
  auto* group = new QGroupBox(parent);
  groups_.emplace_back(group, &key);
  return group;
}

// ---- pages ----

QWidget* TfmConfig::FolderRow(QLineEdit*& edit, const char* name, const std::string& service,
                              const std::string& subfolder) {
  const auto folder = MakeFolderRow(service, subfolder);
  edit = folder.edit;
  edit->setObjectName(name);
  // Only the buttons change a folder.
  edit->setReadOnly(true);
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
  rowInSrvcLog_ = FolderRow(edFolderInSrvcLog_, "edFolderInSrvcLog", kWebInService, "");
  logForm->addRow(Texted(new QLabel(logs), vrstrImportJournal), rowInSrvcLog_);
  rowFolderOut_ = FolderRow(edFolderOut_, "edFolderOut", kWebOutService, "");
  logForm->addRow(Texted(new QLabel(logs), vrstrExportJourmal), rowFolderOut_);
  chbExtendedLogs_ = Texted(new QCheckBox(logs), vrstrExtendedJoutnals);
  chbExtendedLogs_->setObjectName("chbExtendedLogs");
  logForm->addRow(chbExtendedLogs_);
  layout->addWidget(logs);

  btnGenerateConnectionFile_ = Texted(new QPushButton(page), vrstrMakeCongigFile);
  btnGenerateConnectionFile_->setObjectName("btnGenerateConnectionFile");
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
  auto* form = Form(nullptr);
  form->addRow(Texted(new QLabel(page), vrstrWorkDir),
               FolderRow(edFolderImport_, "edFolderImport", kWebInService, "Import"));
  form->addRow(Texted(new QLabel(page), vrstrExchDir),
               FolderRow(edSharingFolder_, "edSharingFolder", kWebInService, "Sharing"));
  layout->addLayout(form);
  auto* remark = Texted(new QLabel(page), vrstrExchDirRemark);
  remark->setWordWrap(true);
  layout->addWidget(remark);
  chkPop3Enable_ = Texted(new QCheckBox(page), vrstrReceivePacketsWithEmail);
  chkPop3Enable_->setObjectName("chkPop3Enable");
  layout->addWidget(chkPop3Enable_);
  auto* interval = new QHBoxLayout;
  lbInterval_ = Texted(new QLabel(page), vrstrEmailCheckInterval);
  zfkedIntervalWebInSrvc_ = Spin(0, 9999999, page, "zfkedIntervalWebInSrvc");
  lbInterval_->setBuddy(zfkedIntervalWebInSrvc_);
  lbSeconds_ = Texted(new QLabel(page), vrstrSeconds);
  interval->addSpacing(20);
  interval->addWidget(lbInterval_);
  interval->addWidget(zfkedIntervalWebInSrvc_);
  interval->addWidget(lbSeconds_);
  interval->addStretch(1);
  layout->addLayout(interval);
  chkCheckEmailThreadSeparate_ = Texted(new QCheckBox(page), vrstrCheckEmailThreadSeparate);
  chkCheckEmailThreadSeparate_->setObjectName("chkCheckEmailThreadSeparate");
  auto* separate = new QHBoxLayout;
  separate->addSpacing(20);
  separate->addWidget(chkCheckEmailThreadSeparate_);
  layout->addLayout(separate);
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
  auto* interval = new QHBoxLayout;
  edtIntervalWeb_ = Spin(0, 9999999, page, "edtIntervalWeb");
  interval->addWidget(edtIntervalWeb_);
  interval->addWidget(Texted(new QLabel(page), vrstrSeconds));
  interval->addStretch(1);
  form->addRow(Texted(new QLabel(page), vrstrSessionsInterval), interval);
  layout->addLayout(form);

  const auto generation = [this, page, layout](QCheckBox*& check, const std::string& caption,
                                               comunits::RadioGroupBox*& radios, const char* checkName,
                                               const char* radiosName) {
    check = Texted(new QCheckBox(page), caption);
    check->setObjectName(checkName);
    layout->addWidget(check);
    // Item ids are the stored values: 0 the client's e-mail address, 1 the card's graphic number.
    radios = new comunits::RadioGroupBox(page, radiosName, QString(),
                                         std::vector<comunits::RadioItem>{{0, QString()}, {1, QString()}});
    auto* indent = new QHBoxLayout;
    indent->addSpacing(20);
    indent->addWidget(radios, 1);
    layout->addLayout(indent);
    connect(check, &QCheckBox::toggled, this, [this] { ApplyRules(); });
    connect(radios->Buttons(), &QButtonGroup::idToggled, this, [this](int, bool on) {
      if (on) ApplyRules();
    });
  };
  generation(chkGenerateLogin_, vrstrGeneratePSLoginOn, rgParamsOfGeneration_, "chkGenerateLogin",
             "rgParamsOfGeneration");
  chkPasswordIsLogin_ = Texted(new QCheckBox(page), vrstrPasswordIsLogin);
  chkPasswordIsLogin_->setObjectName("chkPasswordIsLogin");
  auto* indent = new QHBoxLayout;
  indent->addSpacing(20);
  indent->addWidget(chkPasswordIsLogin_);
  layout->addLayout(indent);
  generation(chkGenerateLoginForFirm_, vrstrGenerateFrmLoginOn, rgParamsOfGenerationFirm_, "chkGenerateLoginForFirm",
             "rgParamsOfGenerationFirm");
  chkCheckTrnExists_ = Texted(new QCheckBox(page), vrstrDoNotGenerateLogin);
  chkCheckTrnExists_->setObjectName("chkCheckTrnExists");
  layout->addWidget(chkCheckTrnExists_);
  chkSaveToBackup_ = Texted(new QCheckBox(page), vrstrSaveToBackup);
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
  actEditEmitentKeys = new QAction(this);
  actEditEmitentKeys->setObjectName("actEditEmitentKeys");
  comunits::ConnectGuarded(actEditEmitentKeys, &QAction::triggered, this, [this] { EditEmitentKeys(); });
  tbEditKeys_ = new QToolButton(group);
  tbEditKeys_->setObjectName("tbEditEmitentKeys");
  tbEditKeys_->setDefaultAction(actEditEmitentKeys);
  tbEditKeys_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  inner->addWidget(tbEditKeys_, 0, Qt::AlignLeft);
  grdEmitents_ = new QTableWidget(0, 1, group);
  grdEmitents_->setObjectName("grdEmitents");
  grdEmitents_->verticalHeader()->setVisible(false);
  grdEmitents_->horizontalHeader()->setStretchLastSection(true);
  grdEmitents_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdEmitents_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdEmitents_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(grdEmitents_, &QTableWidget::cellDoubleClicked, this, [this] {
    if (actEditEmitentKeys->isEnabled()) actEditEmitentKeys->trigger();
  });
  inner->addWidget(grdEmitents_, 1);
  layout->addWidget(group, 1);
  return page;
}

}  // namespace jvr::webadmin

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
#include "admin/common/main/DialogButtons.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {
namespace {

using comunits::Q;

QSpinBox* Spin(int min, int max, QWidget* parent, const char* name) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(min, max);
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return spin;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QFormLayout* Form(QWidget* parent) {
  auto* form = new QFormLayout(parent);
  // Labels right-aligned to one right edge.
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return form;
}

}  // namespace

TfmConfig::TfmConfig(QWidget* owner, QString schema, db::Session* session, ProgramConnection connection)
    : comunits::TJvrBaseForm(owner), schema_(std::move(schema)), session_(session), connection_(std::move(connection)) {
  setObjectName("fmConfig");
  auto* root = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  root->addLayout(body, 1);
  sideBar_ = new QListWidget(this);
  sideBar_->setObjectName("lvSideBar");
  sideBar_->setFixedWidth(170);
  sideBar_->setSpacing(2);
  body->addWidget(sideBar_);
  pages_ = new QStackedWidget(this);
  body->addWidget(pages_, 1);
  page_[kCommon] = MakeCommonPage();
  page_[kImport] = MakeImportPage();
  page_[kExport] = MakeExportPage();
  page_[kMail] = MakeMailPage();
  page_[kServices] = MakeServicesPage();
  page_[kSecurity] = MakeSecurityPage();
  for (QWidget* page : page_) pages_->addWidget(page);
  root->addLayout(
      admincommon::OkCancelRow(*this, vrstrSave, comunits::DialogTexts().canceling, btnOK_, btnCancel_, false));

  connect(sideBar_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    pages_->setCurrentIndex(sideBar_->item(row)->data(Qt::UserRole).toInt());
  });
  resize(780, 560);
}

TfmConfig::~TfmConfig() = default;

void TfmConfig::RunCreateHooks() { FormCreate(); }

void TfmConfig::FormCreate() {
  comunits::TJvrBaseForm::FormCreate();
  scWebOut = new comunits::TSvcControler(this);
  scWebOut->setObjectName("scWebOut");
  scWebIn = new comunits::TSvcControler(this);
  scWebIn->setObjectName("scWebIn");
  const auto bind = [this](comunits::TSvcControler* controler, comunits::TSvcActionSet* actions, QLabel* label,
                           const char* name) {
    controler->SetLabelSet(svcctl::slsEnglish);
    controler->SetServiceLabel(label);
    controler->SetActions(actions);
    controler->SetServiceName(name);
    // The service starts on the parameters shown.
    controler->OnBeforeSvcStart = [this](QObject*) { SaveFromControls(); };
  };
  bind(scWebOut, asWebOut_, lbServiceOut_, kWebOutService);
  bind(scWebIn, asWebIn_, lbServiceIn_, kWebInService);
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
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  edit = Edit(row, name);
  // Only the buttons change a folder.
  edit->setReadOnly(true);
  layout->addWidget(edit, 1);
  auto* choose = new QToolButton(row);
  choose->setText("...");
  choose->setObjectName(QStringLiteral("bbtn") + name);
  layout->addWidget(choose);
  auto* reset = new QToolButton(row);
  reset->setText("↺");
  reset->setObjectName(QStringLiteral("bdef") + name);
  layout->addWidget(reset);
  texts_.emplace_back(choose, &vrstrDirSelection);
  texts_.emplace_back(reset, &vrstrSetDefaultDir);
  QLineEdit* target = edit;
  connect(choose, &QToolButton::clicked, this, [this, target, service] { BrowseFolder(target, service); });
  connect(reset, &QToolButton::clicked, this,
          [this, target, service, subfolder] { DefaultFolder(target, service, subfolder); });
  return row;
}

QWidget* TfmConfig::MakeCommonPage() {
  auto* page = new QWidget;
  page->setObjectName("tsCommon");
  auto* layout = new QVBoxLayout(page);
  auto* db = Group(vrstrDBConnectionParams, page);
  auto* form = Form(db);
  cbServer_ = new QComboBox(db);
  cbServer_->setObjectName("cbServer");
  cbServer_->setEditable(true);
  cbServer_->setEnabled(false);
  form->addRow(Texted(new QLabel(db), vrstrDBServer), cbServer_);
  edSchema_ = Edit(db, "edSchema");
  edSchema_->setEnabled(false);
  form->addRow(Texted(new QLabel(db), vrstrConnectionScheme), edSchema_);
  cbOraHome_ = new QComboBox(db);
  cbOraHome_->setObjectName("cbOraHome");
  cbOraHome_->addItem("Default");
  for (int i = 0; i <= 5; ++i) cbOraHome_->addItem(QString("Home%1").arg(i));
  cbOraHome_->setEnabled(false);
  form->addRow(new QLabel("Oracle Home", db), cbOraHome_);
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
  auto* page = new QWidget;
  page->setObjectName("tsImport");
  auto* layout = new QVBoxLayout(page);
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
  auto* page = new QWidget;
  page->setObjectName("tsExport");
  auto* layout = new QVBoxLayout(page);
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

QWidget* TfmConfig::MakeMailPage() {
  auto* page = new QWidget;
  page->setObjectName("tsMail");
  auto* layout = new QVBoxLayout(page);
  gbSmtp_ = Group(vrstrSMTPExport, page);
  gbSmtp_->setObjectName("gbSmtp");
  auto* smtp = Form(gbSmtp_);
  edSMTPServer_ = Edit(gbSmtp_, "edSMTPServer");
  smtp->addRow(Texted(new QLabel(gbSmtp_), vrstrOutgoingServer), edSMTPServer_);
  edSMTPPort_ = Spin(0, 65535, gbSmtp_, "edSMTPPort");
  smtp->addRow(Texted(new QLabel(gbSmtp_), vrstrPort1), edSMTPPort_);
  chbUseAuthentication_ = Texted(new QCheckBox(gbSmtp_), vrstrUseAuthentication);
  chbUseAuthentication_->setObjectName("chbUseAuthentication");
  connect(chbUseAuthentication_, &QCheckBox::toggled, this, [this] { ApplyRules(); });
  smtp->addRow(chbUseAuthentication_);
  edSMTPLogin_ = Edit(gbSmtp_, "edSMTPLogin");
  smtp->addRow(Texted(new QLabel(gbSmtp_), rstrUser), edSMTPLogin_);
  edSMTPPass_ = Edit(gbSmtp_, "edSMTPPass");
  edSMTPPass_->setEchoMode(QLineEdit::Password);
  smtp->addRow(Texted(new QLabel(gbSmtp_), vrstrPassword), edSMTPPass_);
  edSMTPSender_ = Edit(gbSmtp_, "edSMTPSender");
  smtp->addRow(Texted(new QLabel(gbSmtp_), vrstrSenderAddress), edSMTPSender_);
  chkSMTPSsl_ = new QCheckBox("SSL/TLS", gbSmtp_);
  chkSMTPSsl_->setObjectName("chkSMTPSsl");
  smtp->addRow(chkSMTPSsl_);
  layout->addWidget(gbSmtp_);

  gbPop3_ = Group(vrstrPOP3Import, page);
  gbPop3_->setObjectName("gbPop3");
  auto* pop3 = Form(gbPop3_);
  edPOP3Get_ = Edit(gbPop3_, "edPOP3Get");
  pop3->addRow(Texted(new QLabel(gbPop3_), vrstrReceiverAddress), edPOP3Get_);
  edPOP3Server_ = Edit(gbPop3_, "edPOP3Server");
  pop3->addRow(Texted(new QLabel(gbPop3_), vrstrServerIncoming), edPOP3Server_);
  edPOP3Port_ = Spin(0, 65535, gbPop3_, "edPOP3Port");
  pop3->addRow(Texted(new QLabel(gbPop3_), vrstrPort1), edPOP3Port_);
  edPOP3Login_ = Edit(gbPop3_, "edPOP3Login");
  pop3->addRow(Texted(new QLabel(gbPop3_), rstrUser), edPOP3Login_);
  edPOP3Pass_ = Edit(gbPop3_, "edPOP3Pass");
  edPOP3Pass_->setEchoMode(QLineEdit::Password);
  pop3->addRow(Texted(new QLabel(gbPop3_), vrstrPassword), edPOP3Pass_);
  chkPop3Ssl_ = new QCheckBox("SSL/TLS", gbPop3_);
  chkPop3Ssl_->setObjectName("chkPop3Ssl");
  pop3->addRow(chkPop3Ssl_);
  layout->addWidget(gbPop3_);
  // The retry settings pass through the dialog without being shown.
  zfkedTimeOutInterval_ = Spin(0, 9999999, page, "zfkedTimeOutInterval");
  zfkedTimeOutInterval_->setVisible(false);
  zfkedTimeOutCount_ = Spin(0, 10, page, "zfkedTimeOutCount");
  zfkedTimeOutCount_->setVisible(false);
  layout->addStretch(1);
  return page;
}

QWidget* TfmConfig::MakeServicesPage() {
  auto* page = new QWidget;
  page->setObjectName("tsServices");
  auto* layout = new QVBoxLayout(page);
  const auto row = [this, page](const std::string& caption, QLabel*& state, comunits::TSvcActionSet*& actions,
                                QWidget*& holder, const char* startName, const char* stopName) {
    holder = new QWidget(page);
    auto* grid = new QGridLayout(holder);
    grid->addWidget(Texted(new QLabel(holder), caption), 0, 0, 1, 3);
    state = new QLabel(holder);
    state->setMinimumWidth(180);
    grid->addWidget(state, 1, 0);
    actions = new comunits::TSvcActionSet(this);
    auto* start = new QAction(this);
    start->setObjectName(startName);
    auto* stop = new QAction(this);
    stop->setObjectName(stopName);
    serviceActions_.push_back(start);
    serviceActions_.push_back(stop);
    actions->SetAction(comunits::TSvcActionSet::kStart, start);
    actions->SetAction(comunits::TSvcActionSet::kStop, stop);
    for (QAction* action : {start, stop}) {
      auto* button = new QToolButton(holder);
      button->setDefaultAction(action);
      button->setToolButtonStyle(Qt::ToolButtonTextOnly);
      button->setMinimumWidth(100);
      grid->addWidget(button, 1, action == start ? 1 : 2);
    }
    grid->setColumnStretch(3, 1);
  };
  row(vrstrReceivingDataFromYD, lbServiceIn_, asWebIn_, rowServiceIn_, "actWebInStart", "actWebInStop");
  lbServiceIn_->setObjectName("lbServiceIn");
  row(vrstrTransferDataToYD, lbServiceOut_, asWebOut_, rowServiceOut_, "actWebOutStart", "actWebOutStop");
  lbServiceOut_->setObjectName("lbServiceOut");
  layout->addWidget(rowServiceIn_);
  layout->addWidget(rowServiceOut_);
  layout->addStretch(1);
  return page;
}

QWidget* TfmConfig::MakeSecurityPage() {
  auto* page = new QWidget;
  page->setObjectName("tsSecurity");
  auto* layout = new QVBoxLayout(page);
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

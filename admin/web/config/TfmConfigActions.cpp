// The exchange settings dialog: filling and reading the controls, its rules and its actions.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "ComUnits/svc/TSvcControler.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/common/SharedTexts.h"
#include "admin/common/config/ConnectionIniAction.h"
#include "admin/common/config/FolderCheck.h"
#include "admin/common/config/MailPage.h"
#include "admin/common/config/PageParts.h"
#include "admin/common/config/ServiceConnection.h"
#include "admin/common/config/ServicesPage.h"
#include "admin/common/config/SideBarPages.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/config/ConfigWindows.h"
#include "admin/web/config/TfmConfig.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::webadmin {
namespace {

using comunits::Q;
using comunits::S;

// An editable field is white, a disabled one shows the button face.
void SetEditable(QLineEdit* edit, bool on) {
  // Enabled state and background change together; both colours come from the application palette,
  // so they follow the current style rather than fixed values.
  edit->setEnabled(on);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, on ? QApplication::palette().color(QPalette::Base)
                                      : QApplication::palette().color(QPalette::Button));
  edit->setPalette(palette);
}

void SetTextOf(QWidget* widget, const QString& text) {
  // Labels take the text as is, tool buttons as a tooltip, other buttons as their caption; any
  // other widget kind is left unchanged.
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // Tool buttons beside a folder carry their text as a hint.
    if (qobject_cast<QToolButton*>(widget)) {
      button->setToolTip(text);
    } else {
      button->setText(text);
    }
  }
}

}  // namespace

// ---- filling and reading ----

void TfmConfig::SetParams(const TExchConfigParams& params) {
  // A copy is kept so GetParams can return every field that has no control exactly as received
  // here.
  params_ = params;
  ShowConnection(params.ServerNameWeb, params.ShemaWeb);
  controls_.ShowRecord(ExchangeParams(), params_);
  // Runs after the controls are filled, so the enabled states match the loaded check boxes and
  // radio choices.
  ApplyRules();
}

void TfmConfig::GetParams(TExchConfigParams& params) {
  // Fields without a control keep what SetParams received.
  const ProgramConnection shown = ShownConnection();
  params_.OraHomeWeb = shown.oraHome;
  params_.ServerNameWeb = shown.server;
  params_.ShemaWeb = shown.schema;
  controls_.ReadRecord(ExchangeParams(), params_);
  params = params_;
}

void TfmConfig::SetServiceMode(int mode) {
  mode_ = mode;
  // Mode 1 gives in only, 2 out only, 3 both; any other value gives neither, leaving just Common,
  // Mail, Services and Security in the side bar.
  const bool in = mode == 1 || mode == 3;
  const bool out = mode == 2 || mode == 3;
  // Only the rows are hidden, not the edits themselves; this works only while both rows sit in a
  // QFormLayout, otherwise the rows stay as they were.
  if (auto* form = qobject_cast<QFormLayout*>(rowInSrvcLog_->parentWidget()->layout())) {
    form->setRowVisible(rowInSrvcLog_, in);
    form->setRowVisible(rowFolderOut_, out);
  }
  services_->ShowSides(in, out);
  mail_->ShowSides(in, out);

  // Items are built in display order: Common first, then Import and Export as the mode allows. For
  // example, mode 2 gives Common, Export, Mail, Services, Security.
  std::vector<admincommon::SideBarPages::Item> items{{&vrstrCommonSettings, kCommon}};
  if (in) items.push_back({&vrstrImport, kImport});
  if (out) items.push_back({&vrstrExport, kExport});
  items.insert(items.end(), {{&rstrEMail, kMail}, {&vrstrServices, kServices}, {&vrstrSecurity, kSecurity}});
  pages_->SetItems(items);
}

void TfmConfig::ApplyTexts() {
  // The caption is the menu item's text without its accelerator mark.
  setWindowTitle(Q(vrstrExchangeSettings).remove('&'));
  for (const auto& [widget, key] : texts_) SetTextOf(widget, Q(*key));
  // Group titles go through FramedCaption rather than SetTextOf.
  for (const auto& [group, key] : groups_) group->setTitle(admincommon::FramedCaption(*key));
  pages_->ApplyTexts();
  mail_->ApplyTexts();
  services_->ApplyTexts();
  // The order of the two texts sets the radio indices: 0 is the client's e-mail, 1 the card number
  // that ApplyRules checks for.
  rgParamsOfGeneration_->SetTexts(QString(), {Q(vrstrOnClientsEmail), Q(vrstrOnCardGrafNum)});
  rgParamsOfGenerationFirm_->SetTexts(QString(), {Q(vrstrOnClientsEmail), Q(vrstrOnCardGrafNum)});
  btnOK_->setText(Q(vrstrSave));
  btnCancel_->setText(Q(comunits::DialogTexts().canceling));
  actEditEmitentKeys->setText(Q(vrstrEditEmitentSecurity));
  actEditEmitentKeys->setToolTip(Q(vrstrEditEmitentSecurity));
  grdEmitents_->setHorizontalHeaderLabels({Q(rstrEmitent)});
  // Runs last, once every label carries its current text.
  AlignLabels();
}

void TfmConfig::showEvent(QShowEvent* event) {
  // Texts and rules are refreshed on every show, so a vocabulary change or an outside change to
  // the controls appears before the base class shows the dialog.
  ApplyTexts();
  ApplyRules();
  admincommon::ExchangeSettingsForm::showEvent(event);
}

// ---- enabling rules ----

void TfmConfig::ApplyRules() {
  const bool persons = chkGenerateLogin_->isChecked();
  const bool firms = chkGenerateLoginForFirm_->isChecked();
  rgParamsOfGeneration_->setEnabled(persons);
  rgParamsOfGenerationFirm_->setEnabled(firms);
  // Checking for existing transactions only matters when logins are generated for persons, firms
  // or both.
  chkCheckTrnExists_->setEnabled(persons || firms);
  // "Password is login" is offered only for person logins generated from the second radio option
  // (index 1).
  chkPasswordIsLogin_->setEnabled(persons && rgParamsOfGeneration_->Selected() == 1);
  const bool mail = chkPop3Enable_->isChecked();
  chkCheckEmailThreadSeparate_->setEnabled(mail);
  zfkedIntervalWebInSrvc_->setEnabled(mail);
  lbInterval_->setEnabled(mail);
  lbSeconds_->setEnabled(mail);
  // SMTP login and password are editable only while SMTP authentication is checked.
  const bool auth = mail_->chSmtpAuth->isChecked();
  SetEditable(mail_->edSmtpLogin, auth);
  SetEditable(mail_->edSmtpPass, auth);
  // Editing keys needs a selected emitent, so the action is off while the list is empty.
  actEditEmitentKeys->setEnabled(grdEmitents_->rowCount() > 0);
}

// ---- the emitents ----

void TfmConfig::RefreshEmitents() {
  const int current = grdEmitents_->currentRow();
  // The selection is remembered by emitent id, not by row, because the reread list may come back
  // in a different order. An empty or out-of-range selection gives -1.
  const int keep = current >= 0 && current < static_cast<int>(emitents_.size()) ? emitents_[current].emitentIdWeb : -1;
  emitents_ = ReadOwnEmitents(*session_);
  grdEmitents_->setRowCount(static_cast<int>(emitents_.size()));
  // The fallback is the first row; -1 (no selection) only when the list is empty.
  int select = emitents_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < emitents_.size(); ++i) {
    grdEmitents_->setItem(static_cast<int>(i), 0, new QTableWidgetItem(Q(emitents_[i].name)));
    // For example, if the id was 17 and 17 now sits in row 0, row 0 is selected; if 17 is gone,
    // row 0 stays selected.
    if (emitents_[i].emitentIdWeb == keep) select = static_cast<int>(i);
  }
  if (select >= 0) grdEmitents_->setCurrentCell(select, 0);
  // The edit action depends on the new row count.
  ApplyRules();
}

void TfmConfig::EditEmitentKeys() {
  const int row = grdEmitents_->currentRow();
  if (row < 0 || row >= static_cast<int>(emitents_.size())) return;
  // A copy is taken, because RefreshEmitents below replaces emitents_.
  const EmitentCryptRow emitent = emitents_[static_cast<std::size_t>(row)];
  (void)EditEmitentCrypt(this, session_, emitent.useImportCrypt, emitent.useExportCrypt, emitent.exportKeyData,
                         emitent.emitentIdWeb, mode_);
  // The list is reread whether the dialog was saved or cancelled, since the dialog's result is
  // ignored.
  RefreshEmitents();
}

// ---- folders ----

std::string TfmConfig::ServiceHome(const std::string& service) const {
  // Any name other than the import service's resolves to the export controller.
  return admincommon::ServiceHome(*(service == kWebInService ? scWebIn : scWebOut));
}

QLineEdit* TfmConfig::OtherWorkFolder(QLineEdit* edit) const {
  // Only the import and sharing folders form a pair; every other edit has no partner.
  return edit == edFolderImport_ ? edSharingFolder_ : edit == edSharingFolder_ ? edFolderImport_ : nullptr;
}

// ---- services ----

void TfmConfig::SaveFromControls() {
  TExchConfigParams params;
  GetParams(params);
  // With no OnSave set, the parameters are read but nothing is stored.
  if (OnSave) OnSave(params);
}

void TfmConfig::OfferConnectionFile(bool offered) {
  connectionFile_ = offered;
  // The flag and the button's visibility are kept in step here; GenerateConnectionFile checks the
  // flag again.
  btnGenerateConnectionFile_->setVisible(offered);
}

void TfmConfig::GenerateConnectionFile() {
  if (!connectionFile_) return;
  TExchConfigParams p;
  WriteConnectionFile(
      kWebSide,
      {vrstrGenerateConfigFileWarning, vrstrConnectionSchemeEmpty, vrstrDBConnectionFileGenerated,
       admincommon::ConnectionFileMessages()},
      scWebIn, scWebOut,
      [&] {
        // The settings callback fills p, which it shares with the save callback below, so OnSave
        // receives the same parameters that go into the file.
        GetParams(p);
        return admincommon::ServiceConnectionSettings{.oraHome = p.OraHomeWeb,
                                                      .server = p.ServerNameWeb,
                                                      .schema = p.ShemaWeb,
                                                      .logInPath = p.FolderWebInSrvc,
                                                      .logOutPath = p.FolderOutWeb,
                                                      .extendedLog = p.WebExtendedLogs};
      },
      [&] {
        if (OnSave) OnSave(p);
      },
      site::SiteSettings().PassPhraseWeb());
}

// ---- closing ----

void TfmConfig::accept() {
  comunits::Guard(this, [&] {
    // The parameters are stored (one unit of work) before a running service restarts on them.
    SaveFromControls();
    // Both states are read after saving and before any controller is detached.
    const bool outActive = admincommon::ServiceActive(*scWebOut);
    const bool inActive = admincommon::ServiceActive(*scWebIn);
    // The restarts go on after the dialog has closed: their controllers leave it.
    for (auto [controler, active] : {std::pair{scWebOut, outActive}, std::pair{scWebIn, inActive}}) {
      if (!active) continue;
      // The controller is cut loose from the dialog: its start hook, label and actions are
      // cleared, and it is re-parented to the dialog's owner so it outlives the dialog's close.
      controler->OnBeforeSvcStart = {};
      controler->SetServiceLabel(nullptr);
      controler->SetActions(nullptr);
      controler->setParent(parentWidget());
      // Once its command finishes, the detached controller deletes itself.
      connect(controler, &comunits::TSvcControler::commandFinished, controler, &QObject::deleteLater);
      controler->Restart();
    }
    // Only the handed-away controllers are dropped from the dialog; an inactive service's
    // controller stays with it.
    if (outActive) scWebOut = nullptr;
    if (inActive) scWebIn = nullptr;
    comunits::TJvrBaseForm::accept();
  });
}

}  // namespace jvr::webadmin

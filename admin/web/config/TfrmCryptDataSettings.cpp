/*
 * An edit dialog for one emitent's encryption settings, with an import group and an export group
 * shown according to the service mode (1 import only, 2 export only, 3 both). The constructor
 * builds both groups, wires the buttons, and asks the key store once whether the emitent's
 * container already holds a key. Generating, exporting again and importing change only the key
 * store, files and the dialog's own state. Only accept writes the flags and any imported key,
 * through StoreEmitentCrypt, and then only once CryptSaveRefusal raises no objection.
 * EditEmitentCrypt opens the dialog modally and reports whether it was saved.
 */
#include "admin/web/config/TfrmCryptDataSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/widgets/BusyCursor.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/common/SharedTexts.h"
#include "admin/common/config/ServiceKeys.h"
#include "admin/web/WebAdminSide.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/config/ConfigWindows.h"
#include "admin/web/config/EmitentCrypt.h"
#include "exchange/common/crypto/EnDeCrypt.h"

namespace jvr::webadmin {
namespace {

using comunits::Q;
using comunits::S;

// Widgets get object names so they can be found by name; their texts are set later by ApplyTexts.
QGroupBox* Group(QWidget* parent, const char* name) {
  auto* group = new QGroupBox(parent);
  group->setObjectName(name);
  return group;
}

QLabel* Note(QWidget* parent, const char* name) {
  auto* note = new QLabel(parent);
  note->setObjectName(name);
  // Info notes wrap, so long explanations grow in height within the dialog's minimum width.
  note->setWordWrap(true);
  return note;
}

QPushButton* Button(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

TfrmCryptDataSettings::TfrmCryptDataSettings(QWidget* owner, db::Session* session, bool useImportCrypt,
                                             bool useExportCrypt, const std::string& exportKeyData, int emitentIdWeb,
                                             int serviceMode)
    : comunits::TJvrBaseForm(owner),
      session_(session),
      emitentIdWeb_(emitentIdWeb),
      mode_(serviceMode),
      keyStored_(!exportKeyData.empty()) {
  setObjectName("frmCryptDataSettings");
  auto* root = new QVBoxLayout(this);

  gbImportSecurity_ = Group(this, "gbImportSecurity");
  auto* importLayout = new QVBoxLayout(gbImportSecurity_);
  chkUseImportCrypt_ = new QCheckBox(gbImportSecurity_);
  chkUseImportCrypt_->setObjectName("chkUseImportCrypt");
  chkUseImportCrypt_->setChecked(useImportCrypt);
  importLayout->addWidget(chkUseImportCrypt_);
  auto* keyButtons = new QHBoxLayout;
  btnGenerateNewKey_ = Button(gbImportSecurity_, "btnGenerateNewKey");
  btnExportKey_ = Button(gbImportSecurity_, "btnExportKey");
  keyButtons->addWidget(btnGenerateNewKey_);
  keyButtons->addWidget(btnExportKey_);
  keyButtons->addStretch(1);
  importLayout->addLayout(keyButtons);
  txtImportSecurInfo_ = Note(gbImportSecurity_, "txtImportSecurInfo");
  importLayout->addWidget(txtImportSecurInfo_);
  root->addWidget(gbImportSecurity_);

  gbExportSecurity_ = Group(this, "gbExportSecurity");
  auto* exportLayout = new QVBoxLayout(gbExportSecurity_);
  chkUseExportCrypt_ = new QCheckBox(gbExportSecurity_);
  chkUseExportCrypt_->setObjectName("chkUseExportCrypt");
  chkUseExportCrypt_->setChecked(useExportCrypt);
  exportLayout->addWidget(chkUseExportCrypt_);
  auto* keyRow = new QHBoxLayout;
  edExportKey_ = new QLineEdit(gbExportSecurity_);
  edExportKey_->setObjectName("edExportKey");
  // The field shows the key's status text, not the key itself, so it is read-only.
  edExportKey_->setReadOnly(true);
  btnImportKey_ = Button(gbExportSecurity_, "btnImportKey");
  keyRow->addWidget(edExportKey_, 1);
  keyRow->addWidget(btnImportKey_);
  exportLayout->addLayout(keyRow);
  txtExportSecurityInfo_ = Note(gbExportSecurity_, "txtExportSecurityInfo");
  exportLayout->addWidget(txtExportSecurityInfo_);
  root->addWidget(gbExportSecurity_);
  root->addLayout(comunits::OkCancelRow(*this, vrstrSave, comunits::DialogTexts().cancel, btnSave_, btnCancel_, false));

  // The key actions go through ConnectGuarded, while the check-box toggles only recompute the
  // enabled states.
  comunits::ConnectGuarded(btnGenerateNewKey_, &QPushButton::clicked, this, [this] { GenerateNewKey(); });
  comunits::ConnectGuarded(btnExportKey_, &QPushButton::clicked, this, [this] { ExportKeyAgain(); });
  comunits::ConnectGuarded(btnImportKey_, &QPushButton::clicked, this, [this] { ImportKey(); });
  connect(chkUseImportCrypt_, &QCheckBox::toggled, this, [this] { ApplyRules(); });
  connect(chkUseExportCrypt_, &QCheckBox::toggled, this, [this] { ApplyRules(); });

  // Asking makes no container.
  crypto::TEnDeCrypt crypt;
  // keyExists_ is read only here; afterwards only GenerateNewKey changes it.
  keyExists_ = admincommon::HasExchangeKey(crypt, Container());

  // Same mode rule as the settings dialog: a group hidden here is still built and still read by
  // accept.
  const bool in = mode_ == 1 || mode_ == 3;
  const bool out = mode_ == 2 || mode_ == 3;
  gbImportSecurity_->setVisible(in);
  gbExportSecurity_->setVisible(out);
  // Texts come before rules, and the size is fixed last, once the texts set the widths.
  ApplyTexts();
  ApplyRules();
  setMinimumWidth(520);
  adjustSize();
}

TfrmCryptDataSettings::~TfrmCryptDataSettings() = default;

// The container name depends only on the web side and the emitent id, so every action in this
// dialog addresses the same container.
std::string TfrmCryptDataSettings::Container() const { return admincommon::KeyContainerName(kWebSide, emitentIdWeb_); }

QString TfrmCryptDataSettings::KeyStatus() const { return edExportKey_->text(); }

void TfrmCryptDataSettings::ApplyTexts() {
  setWindowTitle(Q(vrstrEncryption));
  // Group titles are padded with two spaces on each side.
  gbExportSecurity_->setTitle("  " + Q(vrstrExportData) + "  ");
  gbImportSecurity_->setTitle("  " + Q(vrstrImportData) + "  ");
  btnGenerateNewKey_->setText(Q(vrstrGenerateNewKey));
  chkUseImportCrypt_->setText(Q(vrstrUseEncryption));
  chkUseExportCrypt_->setText(Q(vrstrUseEncryption));
  btnExportKey_->setText(Q(vrstrExportKey));
  txtImportSecurInfo_->setText(Q(vrstrGenKeyInfo));
  txtExportSecurityInfo_->setText(Q(vrstrImportKeyInfo));
  btnImportKey_->setText(Q(vrstrImportKey));
  btnSave_->setText(Q(vrstrSave));
  btnCancel_->setText(Q(comunits::DialogTexts().cancel));
  // The status reads as imported when a key was stored before or one was imported in this dialog.
  edExportKey_->setText(Q(keyStored_ || importedKey_ ? vrstrKeyImported : vrstrKeyNotImported));
}

void TfrmCryptDataSettings::ApplyRules() {
  const bool import = chkUseImportCrypt_->isChecked();
  btnGenerateNewKey_->setEnabled(import);
  // Exporting again needs import encryption on and a key already in the store.
  btnExportKey_->setEnabled(import && keyExists_);
  // Importing the other side's key is offered only while export encryption is checked.
  btnImportKey_->setEnabled(chkUseExportCrypt_->isChecked());
}

void TfrmCryptDataSettings::showEvent(QShowEvent* event) {
  ApplyTexts();
  comunits::TJvrBaseForm::showEvent(event);
}

void TfrmCryptDataSettings::SaveKeyTo(const std::string& blob) {
  const QString file = comunits::GetSaveFileNameJ(this, Q(vrstrSelectFileForKey), QString(), QString());
  // An empty file name (the file dialog cancelled) writes nothing; a freshly generated key still
  // stays in the store.
  if (!file.isEmpty()) admincommon::WriteKeyFile(S(file), blob, admincommon::KeyMessages());
}

void TfrmCryptDataSettings::GenerateNewKey() {
  // Confirmation is asked only when a key already exists; any answer but Yes keeps the old key.
  if (keyExists_ && comunits::MessageDlgLang(vrstrReplaceEmitentKey, comunits::mtConfirmation, comunits::kMbYesNo, 0,
                                             this) != comunits::mrYes) {
    return;
  }
  std::string blob;
  {
    // The busy cursor covers generation only and is gone before the file dialog opens.
    const comunits::BusyCursor busy;
    crypto::TEnDeCrypt crypt;
    // A failure is shown and leaves the earlier key and every file as they were.
    blob = admincommon::GenerateExchangeKey(crypt, Container(), admincommon::KeyMessages());
  }
  // keyExists_ is set only after generation returns, which enables exporting again; then the new
  // public part is offered for saving.
  keyExists_ = true;
  ApplyRules();
  SaveKeyTo(blob);
}

void TfrmCryptDataSettings::ExportKeyAgain() {
  crypto::TEnDeCrypt crypt;
  // Writes the public part of the key already in the container again, without making a new one.
  SaveKeyTo(admincommon::ExportExchangeKey(crypt, Container(), admincommon::KeyMessages()));
}

void TfrmCryptDataSettings::ImportKey() {
  const QString file = comunits::GetOpenFileNameJ(this, Q(vrstrSelectKeyForImport), QString(), QString());
  if (file.isEmpty()) return;
  // Only a whole public-key blob is taken; Save stores it.
  importedKey_ = admincommon::ReadPublicKeyFileHex(S(file), admincommon::KeyMessages());
  edExportKey_->setText(Q(vrstrKeyImported));
}

void TfrmCryptDataSettings::accept() {
  comunits::Guard(this, [&] {
    // CryptSaveRefusal decides from the export flag and whether any key is stored or imported; on
    // a refusal the error is shown, nothing is stored, and the dialog stays open.
    if (const auto refusal = CryptSaveRefusal(chkUseExportCrypt_->isChecked(), keyStored_ || importedKey_)) {
      comunits::ShowErrorBox(this, *refusal);
      return;
    }
    // importedKey_ is passed as it stands, empty when nothing was imported in this dialog.
    StoreEmitentCrypt(*session_, emitentIdWeb_, chkUseImportCrypt_->isChecked(), chkUseExportCrypt_->isChecked(),
                      importedKey_);
    comunits::TJvrBaseForm::accept();
  });
}

bool EditEmitentCrypt(QWidget* owner, db::Session* session, bool useImportCrypt, bool useExportCrypt,
                      const std::string& exportKeyData, int emitentIdWeb, int serviceMode) {
  auto form = comunits::MakeForm<TfrmCryptDataSettings>(owner, session, useImportCrypt, useExportCrypt, exportKeyData,
                                                        emitentIdWeb, serviceMode);
  // Returns true only for Save; Cancel or the close box gives false.
  return comunits::ExecModal(*form) == QDialog::Accepted;
}

}  // namespace jvr::webadmin

/*
 * Edits the exchange channel of one emitent. A radio group picks folder or mail, and
 * ApplyTypeRules turns the folder buttons and the address edit on or off to match. Entered copies
 * the row's channel and overlays only the three values the dialog shows, so the hidden HTTP
 * settings go back unchanged. EditEmitChangeParams stores the result only when it differs from the
 * row read before the dialog opened.
 */
#include "admin/web/emitents/TfrmEditEmitChangeParams.h"

#include <QGridLayout>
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
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/StoredLength.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/emitents/EditColours.h"
#include "admin/web/emitents/EmitentDialogs.h"
#include "platform/db/Session.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;
using comunits::S;

}  // namespace

TfrmEditEmitChangeParams::TfrmEditEmitChangeParams(QWidget* owner, const EmitentRow& row)
    : comunits::TJvrBaseForm(owner), row_(row) {
  setObjectName("frmEditEmitChangeParams");
  auto* root = new QVBoxLayout(this);
  stEmitent = new QLabel(this);
  stEmitent->setObjectName("stEmitent");
  stEmitent->setWordWrap(true);
  QFont bold = stEmitent->font();
  bold.setBold(true);
  stEmitent->setFont(bold);
  root->addWidget(stEmitent);

  // The two item texts start empty and the selection comes from the stored type; ApplyTexts fills
  // in the captions below.
  rgrTypeChange =
      new comunits::RadioGroupBox(this, "rgrTypeChange", {}, QStringList{QString(), QString()}, row_.change.typeChange);
  root->addWidget(rgrTypeChange);

  auto* grid = new QGridLayout;
  lbSharingFolder = new QLabel(this);
  lbSharingFolder->setObjectName("lbSharingFolder");
  edSharingFolder = new QLineEdit(Q(row_.change.sharingFolder), this);
  edSharingFolder->setObjectName("edSharingFolder");
  // The folder is never typed: it changes only through BrowseFolder or the clear button.
  edSharingFolder->setReadOnly(true);
  edSharingFolder->setMinimumWidth(320);
  btnFolder = new QPushButton(this);
  btnFolder->setObjectName("btnFolder");
  btnClear = new QPushButton(this);
  btnClear->setObjectName("btnClear");
  lbMail = new QLabel(this);
  lbMail->setObjectName("lbMail");
  edMail = new QLineEdit(Q(row_.change.email), this);
  edMail->setObjectName("edMail");
  comunits::LimitStoredLength(*edMail, 255);
  grid->addWidget(lbSharingFolder, 0, 0);
  grid->addWidget(edSharingFolder, 0, 1);
  grid->addWidget(btnFolder, 0, 2);
  grid->addWidget(btnClear, 0, 3);
  grid->addWidget(lbMail, 1, 0);
  grid->addWidget(edMail, 1, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  root->addLayout(grid);
  root->addStretch(1);
  root->addLayout(
      comunits::OkCancelRow(*this, comunits::DialogTexts().apply, comunits::DialogTexts().cancel, btnOK, btnCancel));

  // A new selection reapplies the rules at once; the index is not used, since ApplyTypeRules reads
  // the selection itself.
  rgrTypeChange->OnSelected(this, [this](int) { ApplyTypeRules(); });
  comunits::ConnectGuarded(btnFolder, &QPushButton::clicked, this, [this] { BrowseFolder(); });
  // Clear empties the folder text directly, and an applied dialog then stores it empty.
  connect(btnClear, &QPushButton::clicked, edSharingFolder, &QLineEdit::clear);
  ApplyTexts();
  // Called once so the buttons and the address match the stored type before the dialog shows.
  ApplyTypeRules();
  setMinimumWidth(600);
  adjustSize();
}

TfrmEditEmitChangeParams::~TfrmEditEmitChangeParams() = default;

void TfrmEditEmitChangeParams::ApplyTexts() {
  setWindowTitle(Q(rstrChangingSettingsChange));
  stEmitent->setText(Q(rstrEmitent + ": " + row_.name));
  rgrTypeChange->setTitle(Q(rstrTypeOfChange));
  rgrTypeChange->Item(0)->setText(Q(rstrExchangeFolder));
  rgrTypeChange->Item(1)->setText(Q(rstrByEMail));
  lbSharingFolder->setText(Q(rstrExchangeFolder) + ":");
  lbMail->setText(Q(rstrEmailAddr) + ":");
  btnFolder->setText(Q(rstrbbtnfoldexp));
  btnClear->setText(Q(rstrbbtnexpclear));
  btnOK->setText(Q(comunits::DialogTexts().apply));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
}

void TfrmEditEmitChangeParams::ApplyTypeRules() {
  const bool folder = rgrTypeChange->Selected() == 0;
  btnFolder->setEnabled(folder);
  btnClear->setEnabled(folder);
  // The address keeps its text while it is read-only: it is stored as it stands.
  SetEditable(*edMail, !folder);
  // The folder is always read-only, but it goes through SetEditable so its colour is set on each
  // change the same way as the address's.
  SetEditable(*edSharingFolder, false);
}

void TfrmEditEmitChangeParams::BrowseFolder() {
  const QString chosen = comunits::GetExistingDirectoryJ(this, Q(rstrDirSelect), edSharingFolder->text());
  // An empty result, as from a cancelled choice, keeps the folder already there.
  if (!chosen.isEmpty()) edSharingFolder->setText(chosen);
}

EmitentChangeParams TfrmEditEmitChangeParams::Entered() const {
  EmitentChangeParams entered = row_.change;
  // Any selection other than 1, none included, is stored as 0, the folder.
  entered.typeChange = rgrTypeChange->Selected() == 1 ? 1 : 0;
  // Folder and address are both taken whatever the type, so choosing mail keeps the folder and the
  // other way round.
  entered.sharingFolder = S(edSharingFolder->text());
  entered.email = S(edMail->text());
  return entered;
}

void TfrmEditEmitChangeParams::accept() {
  comunits::Guard(this, [&] {
    // An address of spaces only counts as missing, but a real address is stored untrimmed.
    if (rgrTypeChange->Selected() == 1 && edMail->text().trimmed().isEmpty()) {
      (void)comunits::MessageDlgLang(rstrNeedEMailAddress, comunits::mtWarning, comunits::kMbOK, 0, this);
      edMail->setFocus();
      return;
    }
    comunits::TJvrBaseForm::accept();
  });
}

bool EditEmitChangeParams(QWidget* owner, TdmMain& dm) {
  const EmitentRow row = ReadEmitentRow(*dm.oqEmitentSelect);
  auto form = comunits::MakeForm<TfrmEditEmitChangeParams>(owner, row);
  if (comunits::ExecModal(*form) != QDialog::Accepted) return false;
  const EmitentChangeParams entered = form->Entered();
  // The comparison covers every field, and the HTTP ones come from this same row, so only a
  // changed type, folder or address leads to a write.
  if (entered == row.change) return false;
  SetEmitentChangeParam(dm.Session(), row.emitentIdWeb, entered);
  return true;
}

}  // namespace jvr::webadmin

/*
 * Runs the add-login dialog. It reads the client's card holders that have no login into a combo,
 * lets the user choose a client or holder login, and on OK checks the input and creates the login
 * through LoginCalls. Choosing a login type calls OwnerChanged, which enables the holder-only
 * fields and clears them for a client login; edits to the three text fields call UpdateOk. Store
 * runs its checks in a fixed order and stops at the first failure with a warning. Only a
 * successful CreateWebLogin lets accept close the dialog, after which NewLoginId reports the id.
 */
#include "admin/web/clients/TfmLoginAdd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/StoredLength.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/clients/ClientForms.h"
#include "admin/web/clients/TfrmLoginEdit.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// Positions of the radio buttons, in the order of the texts given to RadioGroupBox and SetTexts.
constexpr int kClientLogin = 0;
constexpr int kHolderLogin = 1;

QLineEdit* PasswordEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // Input is capped at 250 characters and masked as it is typed.
  edit->setMaxLength(250);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

// A warning with a single OK button, used for each check that keeps the dialog open.
void Warn(QWidget* parent, const std::string& text) {
  (void)comunits::MessageDlgLang(text, comunits::mtWarning, comunits::kMbOK, 0, parent);
}

}  // namespace

TfmLoginAdd::TfmLoginAdd(QWidget* owner, const QString& schema, db::Session* session, std::int64_t clientId,
                         LoginPasswords passwords, bool advancedSecurity)
    : comunits::TJvrBaseForm(owner),
      session_(session),
      clientId_(clientId),
      passwords_(std::move(passwords)),
      advancedSecurity_(advancedSecurity) {
  setObjectName("fmLoginAdd");
  oquHoldersForLogin = new data::DataSet(this);
  oquHoldersForLogin->setObjectName("oquHoldersForLogin");
  // jvr_rows__v_jvr_card_holder__wbc_id: made by db/web/195_regional_rows.sql from its key list.
  // The client's holders in the given schema (a plain identifier), else on the session's search path.
  oquHoldersForLogin->SetSql(QString("select card_holder_id, card_holder_name "
                                     "from %1jvr_rows__v_jvr_card_holder__wbc_id(CAST(:P_CLIENT_ID AS integer)) "
                                     "where has_login = 0 "
                                     "order by card_holder_name, card_holder_id")
                                 .arg(schema.isEmpty() ? QString() : "&shema."));
  if (!schema.isEmpty()) comunits::fSetShemaComponent(oquHoldersForLogin, schema);
  oquHoldersForLogin->SetSession(session);
  // LoadHolders shows the CARD_HOLDER_NAME_ANSI field rather than the raw name column.
  oquHoldersForLogin->AddDecodedField("CARD_HOLDER_NAME");

  auto* root = new QVBoxLayout(this);
  rgLoginType =
      new comunits::RadioGroupBox(this, "rgLoginType", QString(), QStringList{QString(), QString()}, kClientLogin);
  root->addWidget(rgLoginType);
  auto* form = new QFormLayout;
  root->addLayout(form);
  cbHolder = new QComboBox(this);
  cbHolder->setObjectName("cbHolder");
  edLogin = MakeLoginEdit(this, "edLogin");
  edLogin->setMinimumWidth(300);
  edPassword = PasswordEdit(this, "edPassword");
  edConfirm = PasswordEdit(this, "edConfirm");
  chActive = new QCheckBox(this);
  chActive->setObjectName("chActive");
  chActive->setChecked(true);
  chLog = new QCheckBox(this);
  chLog->setObjectName("chLog");
  chLog->setChecked(true);
  cbAccess = new QComboBox(this);
  cbAccess->setObjectName("cbAccess");
  edEmail = new QLineEdit(this);
  edEmail->setObjectName("edEmail");
  comunits::LimitStoredLength(*edEmail, 250);
  for (QWidget* w : std::initializer_list<QWidget*>{cbHolder, cbAccess, edEmail}) PaintDisabledAsButtonFace(w);
  for (auto*& label : labels_) label = new QLabel(this);
  form->addRow(labels_[0], cbHolder);
  form->addRow(labels_[1], edLogin);
  form->addRow(labels_[2], edPassword);
  form->addRow(labels_[3], edConfirm);
  form->addRow(QString(), chActive);
  form->addRow(QString(), chLog);
  form->addRow(labels_[4], cbAccess);
  form->addRow(labels_[5], edEmail);
  lblEmailNote = new QLabel(this);
  lblEmailNote->setObjectName("lblEmailNote");
  form->addRow(QString(), lblEmailNote);
  root->addLayout(comunits::OkCancelRow(*this, comunits::DialogTexts().ok, comunits::DialogTexts().cancel, btnOK,
                                        btnCancel, false));
  // OK starts disabled and follows UpdateOk from then on.
  btnOK->setEnabled(false);
  for (QLineEdit* edit : {edLogin, edPassword, edConfirm}) {
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
  }
  // Choosing a login type applies the holder-only enabling again.
  rgLoginType->OnSelected(this, [this](int) { OwnerChanged(); });
  SetTexts();
  FillAccessLevels(*cbAccess);
  // Applies the client-login default before any holders are loaded.
  OwnerChanged();
}

void TfmLoginAdd::SetTexts() {
  setWindowTitle(Q(rstrAddLogin));
  rgLoginType->SetTexts(Q(rstrLoginType), {Q(rstrClientOwner), Q(rstrHolder)});
  labels_[0]->setText(Q(rstrHolder));
  labels_[1]->setText(Q(rstrLogin));
  labels_[2]->setText(Q(rstrPass));
  labels_[3]->setText(Q(rstrPassConfirmation));
  labels_[4]->setText(Q(rstrAccess));
  labels_[5]->setText(Q(rstrEmailAddr) + ":*");
  chActive->setText(Q(rstrIsActive));
  chLog->setText(Q(rstrLogging));
  FillAccessLevels(*cbAccess);
  lblEmailNote->setText(Q(vrstrUsedForPassRecovery));
  btnOK->setText(Q(comunits::DialogTexts().ok));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
}

void TfmLoginAdd::LoadHolders() {
  oquHoldersForLogin->Close();
  // The query is closed and reopened on each call, so LoadHolders can run again to refresh the
  // list.
  oquHoldersForLogin->SetParam("P_CLIENT_ID", std::int64_t{clientId_});
  oquHoldersForLogin->Open();
  cbHolder->clear();
  for (int row = 0; row < oquHoldersForLogin->RecordCount(); ++row) {
    // Each entry shows the holder's name and carries the holder's id as item data, which Login
    // reads back with currentData.
    cbHolder->addItem(
        oquHoldersForLogin->Value(row, oquHoldersForLogin->FieldIndex("CARD_HOLDER_NAME_ANSI")).toString(),
        oquHoldersForLogin->Value(row, oquHoldersForLogin->FieldIndex("CARD_HOLDER_ID")));
  }
  // Adding items to the empty combo selects the first one; OwnerChanged resets that to no
  // selection while the client-login type is chosen.
  OwnerChanged();
}

void TfmLoginAdd::OwnerChanged() {
  const bool holder = rgLoginType->Selected() == kHolderLogin;
  for (QWidget* w : std::initializer_list<QWidget*>{cbHolder, cbAccess, edEmail}) w->setEnabled(holder);
  if (!holder) {
    // Index -1 leaves no holder chosen. After a later switch to holder, the user must pick one or
    // Store warns with rstrHolderNotSet.
    cbHolder->setCurrentIndex(-1);
    // A client login keeps access 0.
    cbAccess->setCurrentIndex(0);
  }
}

void TfmLoginAdd::UpdateOk() {
  // Text made only of blanks counts as empty, matching the trimming in Login and Store.
  btnOK->setEnabled(!edLogin->text().trimmed().isEmpty() && !edPassword->text().trimmed().isEmpty() &&
                    !edConfirm->text().trimmed().isEmpty());
}

void TfmLoginAdd::showEvent(QShowEvent* event) {
  comunits::TJvrBaseForm::showEvent(event);
  edLogin->setFocus();
}

NewLogin TfmLoginAdd::Login() const {
  NewLogin login;
  login.clientId = clientId_;
  const bool holder = rgLoginType->Selected() == kHolderLogin;
  // A holder login with nothing chosen (index -1) leaves holderId unset, and Store reports that.
  if (holder && cbHolder->currentIndex() >= 0) login.holderId = cbHolder->currentData().toLongLong();
  // One string is checked and stored: the login and the password without surrounding blanks.
  login.login = edLogin->text().trimmed().toStdString();
  login.password = edPassword->text().trimmed().toStdString();
  login.active = chActive->isChecked();
  login.journaling = chLog->isChecked();
  // Index 0 and client logins both store access 0; otherwise the combo position is the level, so
  // position 2 stores 2.
  login.access = holder && cbAccess->currentIndex() > 0 ? cbAccess->currentIndex() : 0;
  // E-mail only for a holder; CreateWebLogin drops it for a client login in any case.
  login.email = holder ? edEmail->text().trimmed().toStdString() : std::string();
  return login;
}

bool TfmLoginAdd::Store() {
  // The two passwords are compared trimmed, the same form that Login stores.
  if (edPassword->text().trimmed() != edConfirm->text().trimmed()) {
    Warn(this, rstrPassesSetNotAgreed);
    return false;
  }
  const NewLogin login = Login();
  if (advancedSecurity_ && passwords_.check) {
    const std::string message = passwords_.check(login.password);
    if (!message.empty()) {
      // %s takes the rules' message. Any answer but Yes keeps the dialog open; Yes goes on with
      // the password.
      const QString text = Q(vrstrMesPasswordIsNotSecure2).replace("%s", Q(message));
      if (comunits::MessageDlgCaption(text.toStdString(), comunits::DialogTexts().warning, comunits::mtWarning,
                                      comunits::kMbYesNo, this) != comunits::mrYes) {
        return false;
      }
    }
  }
  // The session is first needed here, after the checks that need no database.
  if (!session_) throw std::logic_error("TfmLoginAdd: no session");
  // A holder login needs a chosen holder; a client may have only one client login, which is
  // checked before creating.
  if (rgLoginType->Selected() == kHolderLogin) {
    if (!login.holderId) {
      Warn(this, rstrHolderNotSet);
      return false;
    }
  } else if (ClientLoginExists(*session_, clientId_)) {
    Warn(this, rstrClientLoginExists);
    return false;
  }
  // Login id 0 compares the text against every existing login.
  if (LoginInUse(*session_, 0, login.login)) {
    Warn(this, rstrLoginExistsInSystem);
    return false;
  }
  try {
    // A LoginRefused thrown here is shown like the checks above; other errors leave Store.
    newId_ = CreateWebLogin(*session_, login);
  } catch (const LoginRefused& e) {
    Warn(this, e.what());
    return false;
  }
  return true;
}

void TfmLoginAdd::accept() {
  bool stored = false;
  // The dialog closes only when Store returned true; a false result or an exception from Store
  // leaves it open.
  comunits::Guard(this, [&] { stored = Store(); });
  if (stored) comunits::TJvrBaseForm::accept();
}

}  // namespace jvr::webadmin

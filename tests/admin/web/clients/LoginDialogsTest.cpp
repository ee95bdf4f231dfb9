// The login dialogs: the login edit, "Добавить логин" with its checks in order, the password change
// and the unlock; a login text that another login took meanwhile is told in the dialog's words.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/clients/ClientsWindows.h"
#include "admin/web/clients/TfmLoginAdd.h"
#include "admin/web/clients/TfmLoginPassEdit.h"
#include "admin/web/clients/TfrmLoginEdit.h"
#include "platform/db/DbError.h"
#include "tests/admin/web/clients/ClientsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ModalScript;

using jvr::comunits::S;

// Types each character as a key press carrying it (Cyrillic letters too).
void Type(QWidget* widget, const QString& text) {
  // Setting the text directly would bypass the key handling, so each character is sent as a press
  // and a release carrying its text, for the field's filter to see as typed.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

class LoginDialogsTest : public ClientsWindowsDb {
 protected:
  // The logins of a client as the main window lists them.
  std::unique_ptr<data::DataSet> Logins(db::Session& session, int client) {
    auto logins = std::make_unique<data::DataSet>();
    logins->SetSession(&session);
    logins->SetSql(
        "select wbl_id as id, wbl_login_md5 as wbl_login, email, wbl_is_active, wbl_is_journalising, stateholder, "
        "card_holder_id from v_jvr_web_client_logins where wbc_id = :id order by wbl_id");
    logins->SetParam("id", std::int64_t{client});
    logins->Open();
    return logins;
  }
  // One login as "login|password matches password_|active|journalising|stateholder|e-mail|holder";
  // the comparison prints as PostgreSQL's t or f, and `where` is pasted into the SQL.
  std::string Login(const std::string& where) {
    return OwnerValue(
        "select concat_ws('|', wbl_login, wbl_password_md5 = jvr_utils__calc_md5(:p), wbl_is_active, "
        "wbl_is_journalising, stateholder, coalesce(wbl_email, '<none>'), coalesce(card_holder_id, 0)) "
        "from jvr_web_login where " +
            where,
        db::Params{{"p", password_}});
  }
  // The password that Login compares with the stored hash; tests replace it when they store
  // another.
  std::string password_ = "Strong-pass1";
};

TEST_F(LoginDialogsTest, TheLoginEditRefusesALoginInUseAndStoresTheTrimmedOne) {
  auto logins = Logins(*admin_, kClientA);
  modals_.steps.push_back([](QDialog& dialog) {
    auto& form = dynamic_cast<TfrmLoginEdit&>(dialog);
    // The title is the change-login caption with the current login after a colon.
    EXPECT_EQ(S(form.windowTitle()), rstrChangeLogin + ":test-login-a");
    EXPECT_EQ(S(form.edId->text()), std::to_string(kLoginA));
    EXPECT_EQ(form.focusWidget(), form.edLogin);
    // A client login has neither access level nor e-mail of its own.
    EXPECT_FALSE(form.cbAccess->isEnabled());
    EXPECT_FALSE(form.edEmail->isEnabled());
    EXPECT_EQ(S(form.lblEmailNote->text()), "* используется  только для  восстановления доступа");
    // With the login field empty, OK is disabled.
    form.edLogin->clear();
    EXPECT_FALSE(form.btnOK->isEnabled());
    // The typed blank is dropped, so the field holds "testlogin-b".
    Type(form.edLogin, "test login-b");
    EXPECT_EQ(S(form.edLogin->text()), "testlogin-b");
    // setText bypasses the key filter; the taken login is refused, otherwise answers the message,
    // and the dialog stays open.
    form.edLogin->setText("test-login-b");
    form.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The blanks around the new login are trimmed before storing; the active box unchecked stores
    // 0.
    form.edLogin->setText("  renamed-a ");
    form.cbIsActive->setChecked(false);
    form.btnOK->click();
    return dialog.result();
  });
  modals_.otherwise = ModalScript::Answer(QDialog::Accepted);
  EXPECT_TRUE(EditLogin(nullptr, "", *admin_, *logins));
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"frmLoginEdit", "Такой логин уже задействован в системе."}));
  EXPECT_EQ(Login("wbl_id = 980001"), "renamed-a|f|0|1|0|<none>|0");
}

TEST_F(LoginDialogsTest, TheLoginFieldDropsBlanksAndLettersBeyondAscii) {
  // The add dialog is built directly rather than run modally, so its fields can be typed into.
  auto form = comunits::MakeForm<TfmLoginAdd>(nullptr, "", admin_.get(), kClientA, Passwords(*admin_), false);
  const std::pair<QString, std::string> cases[] = {
      {"abc", "abc"}, {"a b", "ab"}, {QString::fromUtf8("ж-1"), "-1"}, {QString::fromUtf8("é\u00A0z"), "z"}};
  for (const auto& [typed, shown] : cases) {
    form->edLogin->clear();
    Type(form->edLogin, typed);
    EXPECT_EQ(S(form->edLogin->text()), shown) << S(typed);
  }
  // Pasted text is held to the same rule.
  form->edLogin->clear();
  // Unlike typing, the pasted text is refused whole because of its blank, and the field stays
  // empty.
  form->edLogin->insert("pasted text");
  EXPECT_EQ(S(form->edLogin->text()), "");
}

// A holder login's e-mail takes what its column (250) holds once escaped: a sign outside
// Windows-1251 takes six.
TEST_F(LoginDialogsTest, TheEmailTakesWhatItsColumnHolds) {
  // At six a sign, 41 euro signs fill 246 of the 250 and a 42nd would need 252; the second insert
  // then gets only the 4 places left, "@tes".
  auto form = comunits::MakeForm<TfmLoginAdd>(nullptr, "", admin_.get(), kClientA, Passwords(*admin_), false);
  QString euros;
  for (int i = 0; i < 60; ++i) euros += QString::fromUtf8("\u20AC");
  form->edEmail->insert(euros);
  form->edEmail->insert("@test.invalid");
  EXPECT_EQ(form->edEmail->text(), euros.left(41) + "@tes");
}

TEST_F(LoginDialogsTest, ALoginTakenMeanwhileIsToldInTheDialogsWords) {
  try {
    // A direct update to a taken login text throws LoginRefused with the dialog's message rather
    // than the database error.
    UpdateWebLogin(*admin_, LoginChange{kLoginA, "test-login-b", true, true, 0, ""});
    ADD_FAILURE() << "the update went through";
  } catch (const LoginRefused& e) {
    EXPECT_STREQ(e.what(), "Такой логин уже задействован в системе.");
  }
  struct Case {
    const char* name;
    NewLogin login;
    const char* message;
  };
  // Two different unique conflicts, each told in the dialog's own words: a taken login text, and a
  // second login for client A, who already has one.
  const Case cases[] = {
      {"the login text",
       {kClientA, kHolderA, "test-login-b", "Pass-1", true, true, 1, ""},
       "Такой логин уже задействован в системе."},
      {"a second client login",
       {kClientA, std::nullopt, "second-a", "Pass-1", true, true, 0, ""},
       "Логин для клиента уже создан."},
  };
  for (const Case& c : cases) {
    try {
      (void)CreateWebLogin(*admin_, c.login);
      ADD_FAILURE() << c.name << ": the login was made";
    } catch (const LoginRefused& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }
  // The refusals leave no transaction open on the session.
  EXPECT_FALSE(admin_->InTransaction());
  // Another unique rule is not mistaken for those.
  OwnerExecute(
      "INSERT INTO jvr_web_login (client_web_id, card_holder_id, wbl_login) VALUES (980001, 980001, 'holder-a')");
  try {
    (void)CreateWebLogin(*admin_, {kClientA, kHolderA, "holder-a-2", "Pass-1", true, true, 0, ""});
    ADD_FAILURE() << "the second holder login was made";
  } catch (const LoginRefused&) {
    ADD_FAILURE() << "told as a login text in use";
  } catch (const db::DbError& e) {
    // That rule comes out as a plain DbError carrying the database's text.
    EXPECT_EQ(std::string(e.what()), "ORA-00001: card holder 980001 has a login already");
  }
  // test-login-b is still as it was; its password is not password_, hence the f.
  EXPECT_EQ(Login("wbl_login = 'test-login-b'"), "test-login-b|f|1|1|0|<none>|0");
}

TEST_F(LoginDialogsTest, TheLoginEditShowsWhatTheDatabaseRefused) {
  // Client B's logins, edited by a manager who does not administer client B.
  auto logins = Logins(*admin_, kClientB);
  auto manager = OpenManager(kManagerA, webdb::test::kPasswordA);
  modals_.steps.push_back([](QDialog& dialog) {
    auto& form = dynamic_cast<TfrmLoginEdit&>(dialog);
    form.edLogin->setText("taken-over");
    form.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The step closes the dialog itself after the refused OK.
    return int(QDialog::Rejected);
  });
  modals_.otherwise = ModalScript::Answer(QDialog::Accepted);
  EXPECT_FALSE(EditLogin(nullptr, "", *manager, *logins));
  // The database's refusal is shown after the caption, joined by one colon.
  EXPECT_EQ(modals_.Read(),
            (std::vector<std::string>{"frmLoginEdit",
                                      "Ошибка обновления логина: SQLSTATE 42501: The login 980002 is not administered "
                                      "by this manager"}));
  EXPECT_EQ(Login("wbl_id = 980002"), "test-login-b|f|1|1|0|<none>|0");
}

// One person's way through "Добавить логин": the owner, the texts typed, and the answer to the
// question about an insecure password.
struct AddInput {
  int owner = 0;  // 0 client, 1 card holder
  // chooseHolder false clears the holder list; insecureAnswer answers the question about an
  // insecure password.
  bool chooseHolder = true;
  QString login = "new-login";
  QString password = "Strong-pass1";
  QString confirmation = "Strong-pass1";
  int insecureAnswer = comunits::mrNo;
};

TEST_F(LoginDialogsTest, TheAddDialogChecksInOrderAndStoresTheStringItChecked) {
  struct Case {
    const char* name;
    int client;
    AddInput input;
    std::vector<std::string> read;
  };
  const std::string weak =
      "Указанный пароль не соответствует настройкам безопасности (rule 1). Назначить логину небезопасный пароль?";
  // Each case stops at a different check and shows only its message, so no later check runs:
  // differing passwords, an insecure password answered No, no holder chosen, a second client
  // login, and a login text in use.
  const Case cases[] = {
      {"passwords differ",
       kClientA3,
       {0, true, "new-login", "Strong-pass1", "Strong-pass2"},
       {"Введенные пароли не совпадают."}},
      {"insecure, not accepted", kClientA3, {0, true, "new-login", "Weak1a", "Weak1a"}, {weak}},
      {"no holder chosen", kClientA, {1, false}, {"Держатель не выбран."}},
      {"a second client login", kClientA, {0}, {"Логин для клиента уже создан."}},
      {"the login in use", kClientA3, {0, true, "test-login-b"}, {"Такой логин уже задействован в системе."}},
  };
  for (const Case& c : cases) {
    modals_.Forget();
    modals_.steps.push_back([&c](QDialog& dialog) {
      auto& form = dynamic_cast<TfmLoginAdd&>(dialog);
      // Item 1 of the owner group switches the dialog to a card holder's login.
      if (c.input.owner == 1) form.rgLoginType->Item(1)->click();
      if (!c.input.chooseHolder) form.cbHolder->setCurrentIndex(-1);
      form.edLogin->setText(c.input.login);
      form.edPassword->setText(c.input.password);
      form.edConfirm->setText(c.input.confirmation);
      form.btnOK->click();
      return dialog.result();
    });
    modals_.otherwise = ModalScript::Answer(c.input.insecureAnswer);
    // AddLogin returns 0 when no login was made and the new login's id otherwise.
    EXPECT_EQ(AddLogin(nullptr, "", *admin_, c.client, Params(*admin_), Passwords(*admin_)), 0) << c.name;
    std::vector<std::string> read{"fmLoginAdd"};
    read.insert(read.end(), c.read.begin(), c.read.end());
    EXPECT_EQ(modals_.Read(), read) << c.name;
  }
  // None of the cases made a login: only the one client A already had remains.
  EXPECT_EQ(OwnerValue("select count(*) from jvr_web_login where client_web_id in (980001, 980012)"), "1");

  // A holder's login; the login and password are stored as checked: without the blanks around.
  modals_.Forget();
  modals_.steps.push_back([](QDialog& dialog) {
    auto& form = dynamic_cast<TfmLoginAdd&>(dialog);
    EXPECT_EQ(S(form.windowTitle()), rstrAddLogin);
    // The dialog opens on a client login, with the holder list disabled and empty, both boxes
    // checked, and OK disabled until the fields are filled.
    EXPECT_EQ(form.rgLoginType->Selected(), 0);
    EXPECT_FALSE(form.cbHolder->isEnabled());
    EXPECT_EQ(form.cbHolder->currentIndex(), -1);
    EXPECT_TRUE(form.chActive->isChecked());
    EXPECT_TRUE(form.chLog->isChecked());
    EXPECT_FALSE(form.btnOK->isEnabled());
    form.rgLoginType->Item(1)->click();
    EXPECT_TRUE(form.cbHolder->isEnabled());
    EXPECT_TRUE(form.edEmail->isEnabled());
    // Client A has a single card holder, so the list offers only it.
    EXPECT_EQ(form.cbHolder->count(), 1);
    EXPECT_EQ(S(form.cbHolder->itemText(0)), "Holder A");
    form.cbHolder->setCurrentIndex(0);
    form.cbAccess->setCurrentIndex(2);
    // The e-mail, login and password have blanks around them; the add dialog trims them before
    // comparing, so " Strong-pass1 " matches its confirmation, unlike in the password change.
    form.edEmail->setText(" holder@test.invalid ");
    form.chLog->setChecked(false);
    form.edLogin->setText(" new-holder");
    form.edPassword->setText(" Strong-pass1 ");
    form.edConfirm->setText("Strong-pass1");
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.btnOK->click();
    return dialog.result();
  });
  const std::int64_t id = AddLogin(nullptr, "", *admin_, kClientA, Params(*admin_), Passwords(*admin_));
  EXPECT_NE(id, 0);
  EXPECT_EQ(modals_.Read(), std::vector<std::string>{"fmLoginAdd"});
  // Access position 2 is stored as stateholder 2, the journal box unchecked as 0, the e-mail
  // trimmed and the holder as 980001.
  EXPECT_EQ(Login("wbl_id = " + std::to_string(id)), "new-holder|t|1|0|2|holder@test.invalid|980001");
}

TEST_F(LoginDialogsTest, AnInsecurePasswordAcceptedByTheAdministratorMakesTheLogin) {
  modals_.steps.push_back([](QDialog& dialog) {
    auto& form = dynamic_cast<TfmLoginAdd&>(dialog);
    form.edLogin->setText("weak-login");
    form.edPassword->setText("weak");
    form.edConfirm->setText("weak");
    form.btnOK->click();
    return dialog.result();
  });
  // The second window is the insecure-password question; answering Yes makes the login with that
  // password.
  modals_.steps.push_back(ModalScript::Answer(comunits::mrYes));
  EXPECT_NE(AddLogin(nullptr, "", *admin_, kClientA3, Params(*admin_), Passwords(*admin_)), 0);
  // Login now compares with the weak password that was stored.
  password_ = "weak";
  EXPECT_EQ(Login("wbl_login = 'weak-login'"), "weak-login|t|1|1|0|<none>|0");
}

TEST_F(LoginDialogsTest, ThePasswordChangeComparesAsTypedAndAsksAboutAnInsecurePassword) {
  struct Case {
    const char* name;
    const char* advanced;
    QString password, confirmation;
    int answer;
    bool stored;
    std::vector<std::string> read;
  };
  const std::string weak =
      "Указанный пароль не соответствует настройкам безопасности (rule 2). Изменить пароль логина на небезопасный?";
  // ADV_PASS_SECUR is set per case: with "1", NOLOWER1 fails rule 2 and the answer decides; with
  // "0" no check and no question follow. Blanks around one password make the two differ.
  const Case cases[] = {
      {"blanks around one of them", "1", "Strong-pass1 ", "Strong-pass1", 0, false, {"Введенные пароли не совпадают."}},
      {"insecure, refused", "1", "NOLOWER1", "NOLOWER1", comunits::mrNo, false, {weak}},
      {"insecure, accepted", "1", "NOLOWER1", "NOLOWER1", comunits::mrYes, true, {weak}},
      {"rules off", "0", "nolower", "nolower", 0, true, {}},
  };
  for (const Case& c : cases) {
    SetParam("ADV_PASS_SECUR", c.advanced);
    // The stored hash is reset before each case, so a t in the result can only come from that
    // case.
    OwnerExecute("UPDATE jvr_web_login SET wbl_password_md5 = 'X' WHERE wbl_id = 980001");
    modals_.Forget();
    modals_.steps.push_back([&c](QDialog& dialog) {
      auto& form = dynamic_cast<TfmLoginPassEdit&>(dialog);
      EXPECT_EQ(S(form.windowTitle()), "Изменить пароль логина");
      EXPECT_EQ(S(form.edLogin->text()), "test-login-a");
      EXPECT_FALSE(form.edLogin->isEnabled());
      form.edPassword->setText(c.password);
      form.edConfirm->setText(c.confirmation);
      form.btnOK->click();
      return dialog.result();
    });
    modals_.otherwise = ModalScript::Answer(c.answer);
    EXPECT_EQ(EditLoginPassword(nullptr, kLoginA, "test-login-a", Params(*admin_), Passwords(*admin_)), c.stored)
        << c.name;
    std::vector<std::string> read{"fmLoginPassEdit"};
    read.insert(read.end(), c.read.begin(), c.read.end());
    EXPECT_EQ(modals_.Read(), read) << c.name;
    // substr(0, 15) keeps "test-login-a|t|" or "test-login-a|f|", the 12-character login plus
    // three signs.
    password_ = c.password.toStdString();
    EXPECT_EQ(Login("wbl_id = 980001").substr(0, 15), c.stored ? "test-login-a|t|" : "test-login-a|f|") << c.name;
  }
}

TEST_F(LoginDialogsTest, APasswordThatCannotBeSetIsShownAndTheDialogStaysOpen) {
  // The rules are off so that no question comes first; login 980099 does not exist, so storing
  // fails.
  SetParam("ADV_PASS_SECUR", "0");
  modals_.steps.push_back([](QDialog& dialog) {
    auto& form = dynamic_cast<TfmLoginPassEdit&>(dialog);
    form.edPassword->setText("Strong-pass1");
    form.edConfirm->setText("Strong-pass1");
    form.btnOK->click();
    return dialog.result();
  });
  modals_.otherwise = ModalScript::Answer(QDialog::Accepted);
  EXPECT_FALSE(EditLoginPassword(nullptr, 980099, "gone", Params(*admin_), Passwords(*admin_)));
  // The error is shown after the password caption, and EditLoginPassword returns false.
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmLoginPassEdit",
                                                      "Ошибка смены пароля логина: ORA-01403: login 980099 does not "
                                                      "exist"}));
}

TEST_F(LoginDialogsTest, UnlockingResetsTheCountOfWrongPasswords) {
  // A lock row with five wrong passwords; unlocking resets both the count and the lock to 0 and
  // tells the user.
  OwnerExecute("INSERT INTO jvr_web_login_lock (wbl_id, wrong_pass_count, is_locked) VALUES (980001, 5, 1)");
  modals_.otherwise = ModalScript::Answer(QDialog::Accepted);
  UnlockLogin(nullptr, *admin_, kLoginA);
  EXPECT_EQ(modals_.Read(),
            std::vector<std::string>{"Логин разблокирован. Сброшено число попыток ввода неправильного пароля."});
  EXPECT_EQ(webdb::test::FirstValue(*admin_,
                                    "select concat_ws('|', wrong_pass_count, wbl_is_locked) from "
                                    "v_jvr_web_client_logins where wbl_id = 980001"),
            "0|0");
  // Another manager's login is refused, and nothing is told.
  auto manager = OpenManager(kManagerA, webdb::test::kPasswordA);
  modals_.Forget();
  // A manager's unlock of another manager's login throws out of UnlockLogin before any message is
  // shown.
  EXPECT_THROW(UnlockLogin(nullptr, *manager, kLoginB), db::DbError);
  EXPECT_TRUE(modals_.Read().empty());
}

}  // namespace
}  // namespace jvr::webadmin::test

namespace jvr::webadmin::test {
namespace {

TEST_F(LoginDialogsTest, ARegionalAdministratorAddsLoginsToHisClientsOnly) {
  auto manager = OpenManager(kManagerA, webdb::test::kPasswordA);
  // The manager's own client is answered; client B is refused with SQLSTATE 42501.
  EXPECT_TRUE(ClientLoginExists(*manager, kClientA));
  try {
    (void)ClientLoginExists(*manager, kClientB);
    ADD_FAILURE() << "another manager's client was answered";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.sqlState(), "42501");
  }
  struct Case {
    const char* name;
    int owner;
    const char* login;
  };
  const Case cases[] = {{"a client login", 0, "login-of-b"}, {"a holder login", 1, "holder-of-b"}};
  for (const Case& c : cases) {
    modals_.Forget();
    modals_.steps.push_back([&c](QDialog& dialog) {
      auto& form = dynamic_cast<TfmLoginAdd&>(dialog);
      // The holder list offers client B's holders to no one who does not administer B.
      EXPECT_EQ(form.cbHolder->count(), 0) << c.name;
      if (c.owner == 1) {
        form.rgLoginType->Item(1)->click();
        // The holder is added by hand so that the refusal has to come from the database.
        form.cbHolder->addItem("Holder B", webdb::test::kHolderB);  // as if the list had offered it
        form.cbHolder->setCurrentIndex(0);
      }
      form.edLogin->setText(c.login);
      form.edPassword->setText("Strong-pass1");
      form.edConfirm->setText("Strong-pass1");
      form.btnOK->click();
      return dialog.result();
    });
    modals_.otherwise = ModalScript::Answer(QDialog::Accepted);
    // No login is made; the database's refusal is shown after the dialog.
    EXPECT_EQ(AddLogin(nullptr, "", *manager, kClientB, Params(*manager), Passwords(*manager)), 0) << c.name;
    ASSERT_EQ(modals_.Read().size(), 2u) << c.name;
    EXPECT_EQ(modals_.Read()[1],
              "SQLSTATE 42501: The client " + std::to_string(kClientB) + " is not administered by this manager")
        << c.name;
  }
  // Client B still has only the one login it had.
  EXPECT_EQ(OwnerValue("select count(*) from jvr_web_login where client_web_id = 980002"), "1");
}

}  // namespace
}  // namespace jvr::webadmin::test

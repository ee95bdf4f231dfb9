// The invitation window offscreen over the web test database as the administration login,
// sending through the loopback Postfix; the letters are read back from the test mailbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/invitation/InvitationDb.h"
#include "admin/web/invitation/InvitationSettings.h"
#include "admin/web/invitation/TfmPassEdit.h"
#include "admin/web/invitation/TfrmPreviewMessage.h"
#include "platform/settings/SiteSettings.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/admin/web/invitation/InvitationFixture.h"
#include "tests/testutils/ButtonRowCheck.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/ReceivedLetters.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ModalScript;
using jvr::test::ReceivedLetters;

// The password a letter tells for a login ("Пароль: <password>" in the line after the login's).
std::string PasswordIn(const std::string& body, const std::string& login) {
  const auto at = body.find("Логин: " + login + "\r\n");
  if (at == std::string::npos) return "<no login " + login + ">";
  const std::string mark = "Пароль: ";
  const auto start = body.find(mark, at) + mark.size();
  return body.substr(start, body.find("\r\n", start) - start);
}

std::string Md5Of(InvitationFixture& f, const std::string& password) {
  return f.Value("SELECT jvr_utils__calc_md5(:p)", {{"p", password}});
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// One letter per valid address, one temporary password per client in all its letters and stored,
// a refusal counted and recorded, the client invited, the window held open while letters pend.
TEST(InvitationWindow, SendsOneLetterPerValidAddressWithOnePasswordPerClient) {
  InvitationFixture f;
  f.SetAdvancedSecurity(true);
  const std::string box = f.mail().pop3Address;
  const std::string alias = box.substr(0, box.find('@')) + "@xn--80akhbyknj4f.jvr.test";
  const int a = f.AddClient("Клиент А", box + "; nobody@jvr.test, " + alias + " bad@host.");
  const int temp = f.AddLogin(a, "inv-temp-a", true, true);
  const int plain = f.AddLogin(a, "inv-plain-a");
  f.AddDescribe(a, "2031-02-03 00:00:00");
  const int b = f.AddClient("Клиент Б", box);
  const int c = f.AddClient("Клиент В", "  ");
  const std::string plainDigest = f.Digest(plain);

  auto form = f.MakeWindow();
  form->cbDebug->setChecked(true);
  EXPECT_TRUE(form->TempPasswordMode());
  EXPECT_FALSE(form->btnSetPassword->isVisibleTo(form.get()));
  form->show();
  form->Send();
  EXPECT_FALSE(form->btnExit->isEnabled());
  form->close();  // refused while letters pend
  EXPECT_TRUE(form->isVisible());
  ASSERT_TRUE(InvitationFixture::WaitForRun(*form)) << Joined(form->LogLines());
  ASSERT_TRUE(jvr::test::WaitForMailboxCount(3));

  const auto log = form->LogLines();
  const std::string labelA = "[7, 1,1] Клиент А";
  EXPECT_EQ(log.front(), "Начинаем отправку. Пожалуйста ждите.");
  EXPECT_TRUE(Contains(log, "Error:  bad@host. " + labelA + " - Указан неверный адрес электронной почты"))
      << Joined(log);
  EXPECT_TRUE(Contains(log, "Error:    [7, 1,3] Клиент В - не задан адрес получателя")) << Joined(log);
  EXPECT_TRUE(Contains(log, "Error:  nobody@jvr.test " + labelA +
                                " - 550 5.1.1 <nobody@jvr.test>: Recipient address rejected: User unknown in "
                                "virtual mailbox table"))
      << Joined(log);
  EXPECT_TRUE(Contains(log, "ok: " + box + " " + labelA)) << Joined(log);
  EXPECT_TRUE(Contains(log, "ok: " + alias + " " + labelA)) << Joined(log);
  EXPECT_TRUE(Contains(log, "ok: " + box + " [7, 1,2] Клиент Б")) << Joined(log);
  // The end line follows every letter's answer (a gateway may still trace its farewell after it).
  const auto end = std::find(log.begin(), log.end(), "Отправка завершена. Успешно отправлено: 3 Ошибок: 3");
  ASSERT_NE(end, log.end()) << Joined(log);
  for (auto line = end; line != log.end(); ++line)
    EXPECT_TRUE(line->rfind("ok: ", 0) != 0 && line->rfind("Error", 0) != 0) << *line;
  EXPECT_TRUE(form->btnExit->isEnabled());

  const auto letters = ReceivedLetters();
  ASSERT_EQ(letters.size(), 3u);
  std::vector<std::string> passwords;
  int toB = 0;
  for (const auto& letter : letters) {
    EXPECT_EQ(letter.subject, "Приглашение - JVR");
    EXPECT_EQ(letter.body.rfind("Добрый день!\r\nПриглашаем Вас посетить Web интерфейс к системе YD\r\n\r\n", 0), 0u)
        << letter.body;
    if (letter.body.find("Клиент Б") != std::string::npos) {
      ++toB;
      EXPECT_NE(letter.body.find("Для настройки параметров пользователя системы\r\nобратитесь к администратору.\r\n"
                                 "Клиент: Клиент Б\r\n"),
                std::string::npos)
          << letter.body;
      continue;
    }
    passwords.push_back(PasswordIn(letter.body, "inv-temp-a"));
    EXPECT_EQ(PasswordIn(letter.body, "inv-plain-a"), std::to_string(a) + "inv-plain-a");
    EXPECT_NE(letter.body.find("Дата блокировки: 03.02.2031\r\n"), std::string::npos) << letter.body;
  }
  EXPECT_EQ(toB, 1);
  ASSERT_EQ(passwords.size(), 2u);
  EXPECT_EQ(passwords[0], passwords[1]);
  EXPECT_EQ(passwords[0].size(), 10u);
  // Stored as a temporary password; the initial one stays.
  EXPECT_EQ(f.Digest(temp), Md5Of(f, passwords[0]) + "/1");
  EXPECT_EQ(f.Digest(plain), plainDigest);
  // Neither password of the run is in the log, though the protocol was traced.
  const std::string all = Joined(log);
  EXPECT_EQ(all.find(passwords[0]), std::string::npos);
  EXPECT_EQ(all.find(f.mail().smtpPassword), std::string::npos);

  EXPECT_EQ(f.Results(a), (std::vector<int>{0, 0, 550}));
  EXPECT_EQ(f.Results(b), (std::vector<int>{0}));
  EXPECT_EQ(f.Results(c), (std::vector<int>{}));
  for (const auto& [client, state] : {std::pair{a, "2"}, std::pair{b, "2"}, std::pair{c, "1"}})
    EXPECT_EQ(
        f.Value("SELECT wbc_client_state FROM v_jvr_web_clients WHERE wbc_id = :c", {{"c", std::int64_t{client}}}),
        state)
        << client;
  form->close();
  EXPECT_FALSE(form->isVisible());
}

// A password typed in "Задать измененные пароли" is told and stored after its letter; a changed
// password nobody typed is neither told nor overwritten.
TEST(InvitationWindow, StoresOnlyThePasswordsTypedForChangedLogins) {
  InvitationFixture f;
  f.SetAdvancedSecurity(false);
  const int a = f.AddClient("Клиент А", f.mail().pop3Address);
  const int typed = f.AddLogin(a, "inv-typed", false);
  const int untouched = f.AddLogin(a, "inv-untouched", false);
  const std::string untouchedDigest = f.Digest(untouched);

  auto form = f.MakeWindow();
  ASSERT_TRUE(form->btnSetPassword->isEnabled());
  ModalScript dialogs;
  std::vector<std::string> rows;
  dialogs.steps.push_back([&](QDialog& dialog) {
    auto* grid = dialog.findChild<QTableWidget*>("grdPasswords");
    for (int r = 0; r < grid->rowCount(); ++r) rows.push_back(grid->item(r, 0)->text().toStdString());
    grid->item(0, 1)->setText("");  // refused
    grid->item(0, 1)->setText("Typed-Pass-1");
    return static_cast<int>(QDialog::Accepted);
  });
  dialogs.steps.push_back(ModalScript::Answer(comunits::mrOk));
  // The refusal of the empty password came while the dialog was open: answered by the second step.
  form->EditPasswords();
  EXPECT_EQ(rows, (std::vector<std::string>{"inv-typed", "inv-untouched"}));
  EXPECT_EQ(dialogs.Read(), (std::vector<std::string>{"fmPassEdit", "Пароль не может быть пустым. Задайте пароль."}));

  form->Send();
  ASSERT_TRUE(InvitationFixture::WaitForRun(*form)) << Joined(form->LogLines());
  ASSERT_TRUE(jvr::test::WaitForMailboxCount(1));
  const auto letters = ReceivedLetters();
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(PasswordIn(letters[0].body, "inv-typed"), "Typed-Pass-1");
  EXPECT_EQ(PasswordIn(letters[0].body, "inv-untouched"), rstrPasswordUnknown);
  EXPECT_EQ(f.Digest(typed), Md5Of(f, "Typed-Pass-1") + "/1");
  EXPECT_EQ(f.Digest(untouched), untouchedDigest);
}

// A password that cannot be stored is logged without itself and counted.
TEST(InvitationWindow, LogsAndCountsAPasswordThatCannotBeStored) {
  InvitationFixture f;
  f.SetAdvancedSecurity(true);
  const int a = f.AddClient("Клиент А", f.mail().pop3Address);
  const int gone = f.AddLogin(a, "inv-gone", true, true);
  auto form = f.MakeWindow();
  EXPECT_EQ(f.Value("DELETE FROM jvr_web_login WHERE wbl_id = :id RETURNING wbl_id", {{"id", std::int64_t{gone}}}),
            std::to_string(gone));
  form->Send();
  ASSERT_TRUE(InvitationFixture::WaitForRun(*form)) << Joined(form->LogLines());
  const auto log = form->LogLines();
  EXPECT_TRUE(Contains(log, "Error: the password of login inv-gone was not stored: ORA-01403: login " +
                                std::to_string(gone) + " does not exist"))
      << Joined(log);
  EXPECT_TRUE(Contains(log, "Отправка завершена. Успешно отправлено: 1 Ошибок: 1")) << Joined(log);
  const std::string password = form->Logins().Rows().front().pwd;
  EXPECT_EQ(Joined(log).find(password), std::string::npos);
}

// The preview shows each letter as it would go, names the temporary password to come and makes none.
TEST(InvitationWindow, PreviewsEveryLetterWithoutMakingAPassword) {
  InvitationFixture f;
  f.SetAdvancedSecurity(true);
  const int a = f.AddClient("Клиент А", f.mail().pop3Address);
  const int temp = f.AddLogin(a, "inv-temp", true, true);
  f.AddClient("Клиент Б", "");
  const std::string digest = f.Digest(temp);
  auto form = f.MakeWindow();

  struct Seen {
    std::string label;
    bool prev;
    bool next;
    std::string text;
  };
  std::vector<Seen> seen;
  ModalScript dialogs;
  dialogs.steps.push_back([&](QDialog& dialog) {
    auto& preview = static_cast<TfrmPreviewMessage&>(dialog);
    EXPECT_EQ(jvr::test::DialogButtonFaults(*preview.btnClose, comunits::ButtonRow::kCloseGlyph), "");
    // One size in the row: the arrows beside "Закрыть" are the dialogs' buttons too.
    EXPECT_EQ(jvr::test::DialogButtonFaults(*preview.btnPrev, 0) + jvr::test::DialogButtonFaults(*preview.btnNext, 0),
              "");
    const auto look = [&] {
      seen.push_back({preview.lblClient->text().toStdString(), preview.btnPrev->isEnabled(),
                      preview.btnNext->isEnabled(), preview.mmMessage->toPlainText().toStdString()});
    };
    look();
    preview.btnNext->click();
    look();
    preview.btnNext->click();  // stays at the last
    look();
    return static_cast<int>(QDialog::Accepted);
  });
  form->Preview();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].label, "Письмо для клиента: Клиент А");
  EXPECT_FALSE(seen[0].prev);
  EXPECT_TRUE(seen[0].next);
  EXPECT_NE(seen[0].text.find("Пароль: пароль будет сгенерирован автоматически"), std::string::npos) << seen[0].text;
  EXPECT_EQ(seen[1].label, "Письмо для клиента: Клиент Б");
  EXPECT_TRUE(seen[1].prev);
  EXPECT_FALSE(seen[1].next);
  EXPECT_NE(seen[1].text.find("Клиент: Клиент Б"), std::string::npos);
  EXPECT_EQ(seen[2].label, seen[1].label);
  EXPECT_EQ(f.Digest(temp), digest);
}

// Closing with "save on exit" keeps the templates and the settings (the SMTP password encrypted);
// the log is saved under the emitent's numbers and the time.
TEST(InvitationWindow, KeepsItsSettingsAndSavesItsLog) {
  InvitationFixture f;
  f.AddClient("Клиент А", "");
  {
    auto form = f.MakeWindow();
    form->SetClock([] {
      std::tm t{};
      t.tm_year = 126;
      t.tm_mon = 11;
      t.tm_mday = 14;
      t.tm_hour = 9;
      t.tm_min = 8;
      t.tm_sec = 7;
      return t;
    });
    form->Send();
    ASSERT_TRUE(form->Run().Finished());
    ModalScript dialogs;
    dialogs.otherwise = ModalScript::Answer(comunits::mrOk);
    form->SaveLog();
    const auto file = f.ini().fileName().parent_path() / "000701_sendlog_20261214090807.log";
    EXPECT_EQ(dialogs.Read(), (std::vector<std::string>{"Лог сохранен в файл: " + file.string()}));
    EXPECT_EQ(
        jvr::test::ReadFile(file),
        "\xcd\xe0\xf7\xe8\xed\xe0\xe5\xec \xee\xf2\xef\xf0\xe0\xe2\xea\xf3. \xcf\xee\xe6\xe0\xeb\xf3\xe9\xf1\xf2\xe0 "
        "\xe6\xe4\xe8\xf2\xe5.\r\n"
        "Error:    [7, 1,1] \xca\xeb\xe8\xe5\xed\xf2 \xc0 - \xed\xe5 \xe7\xe0\xe4\xe0\xed \xe0\xe4\xf0\xe5\xf1 "
        "\xef\xee\xeb\xf3\xf7\xe0\xf2\xe5\xeb\xff\r\n"
        "\xce\xf2\xef\xf0\xe0\xe2\xea\xe0 \xe7\xe0\xe2\xe5\xf0\xf8\xe5\xed\xe0. \xd3\xf1\xef\xe5\xf8\xed\xee "
        "\xee\xf2\xef\xf0\xe0\xe2\xeb\xe5\xed\xee: 0 \xce\xf8\xe8\xe1\xee\xea: 1\r\n");
    form->cbSaveOnExit->setChecked(true);
    form->mmFooter->setPlainText("До встречи");
    form->edSubject->setText("Тема теста");
    form->btnExit->click();
  }
  EXPECT_EQ(jvr::test::ReadFile(f.ini().fileName().parent_path() / "JVRAdminMailFooter.txt"),
            "\xc4\xee \xe2\xf1\xf2\xf0\xe5\xf7\xe8\r\n");
  EXPECT_TRUE(std::filesystem::exists(f.ini().fileName().parent_path() / "JVRAdminMailBody.txt"));
  const std::string ini = jvr::test::ReadFile(f.ini().fileName());
  EXPECT_EQ(ini.find(f.mail().smtpPassword), std::string::npos) << ini;
  // Opened again, the window shows what was kept.
  f.ini().Reload();
  auto again = f.MakeWindow();
  EXPECT_TRUE(again->cbSaveOnExit->isChecked());
  EXPECT_EQ(again->mmFooter->toPlainText().toStdString(), "До встречи");
  EXPECT_EQ(again->edSubject->text().toStdString(), "Тема теста");
  EXPECT_EQ(LoadInvitationSettings(f.ini(), site::SiteSettings().PassPhrase()).authPassword, f.mail().smtpPassword);
}

// The settings folder turns into a file while the window is open (root writes into any folder,
// but not under a file): closing with "save on exit" tells the failure once and closes.
TEST(InvitationWindow, ClosesAfterTellingOnceThatItsSettingsCannotBeSaved) {
  InvitationFixture f;
  f.AddClient("Клиент А", "");
  auto form = f.MakeWindow();
  form->show();
  form->cbSaveOnExit->setChecked(true);
  const std::filesystem::path folder = f.ini().fileName().parent_path();
  std::filesystem::remove_all(folder);
  jvr::test::WriteFile(folder, "");
  ModalScript dialogs;
  dialogs.otherwise = ModalScript::Answer(comunits::mrOk);
  form->btnExit->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(dialogs.Read(),
            (std::vector<std::string>{"Cannot write " + f.ini().fileName().string() + ": Not a directory"}));
}

// A password the settings file cannot hold whole is refused when "save on exit" would store it;
// the window stays, and closes once the password is one it can hold.
TEST(InvitationWindow, RefusesToKeepAPasswordItsSettingsCannotHoldWhole) {
  InvitationFixture f;
  f.AddClient("Клиент А", "");
  auto form = f.MakeWindow();
  form->show();
  form->cbSaveOnExit->setChecked(true);
  form->edPassword->setText("Grüße-1");
  f.ini().WriteString("Mail", "SaveOnExit", "0");
  const std::string before = jvr::test::ReadFile(f.ini().fileName());
  ModalScript dialogs;
  dialogs.otherwise = ModalScript::Answer(comunits::mrOk);
  form->btnExit->click();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(dialogs.Read(), (std::vector<std::string>{"Пароль содержит недопустимые символы: üß"}));
  EXPECT_EQ(jvr::test::ReadFile(f.ini().fileName()), before);
  form->edPassword->setText("Grusse-1");
  form->btnExit->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(LoadInvitationSettings(f.ini(), site::SiteSettings().PassPhrase()).authPassword, "Grusse-1");
}

// A template that cannot be read keeps the window shut, naming the file.
TEST(InvitationWindow, DoesNotOpenOverATemplateItCannotRead) {
  InvitationFixture f;
  f.AddClient("Клиент А", f.mail().pop3Address);
  const auto body = f.ini().fileName().parent_path() / "JVRAdminMailBody.txt";
  std::filesystem::create_directory(body);
  // The door over a data module on the same JVRAdmin.ini, connected as the administration login.
  TdmMain dm(f.ini().fileName());
  dm.ActiveScheme = TestSchema();
  dm.Connect(LoginParams(WebLogin::Admin));
  ModalScript dialogs;
  try {
    ShowInvitationMail(nullptr, dm, f.Clients());
    FAIL() << "the window opened";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Error proccessing " + body.string() + ". Is a directory");
  }
  EXPECT_TRUE(dialogs.seen.empty());
}

// A session that cannot open (a server whose certificate is not trusted) fails its letter: counted,
// nothing recorded, the client not invited.
TEST(InvitationWindow, CountsALetterWhoseSessionFailed) {
  InvitationFixture f;
  const std::string box = f.mail().pop3Address;
  const int a = f.AddClient("Клиент А", box);
  auto form = f.MakeWindow();
  form->edPort->setText(QString::number(f.mail().smtpsSelfSignedPort));
  form->Send();
  ASSERT_TRUE(InvitationFixture::WaitForRun(*form)) << Joined(form->LogLines());
  const auto log = form->LogLines();
  EXPECT_TRUE(Contains(log, "Error:  " + box + " [7, 1,1] Клиент А - not sent: session failed")) << Joined(log);
  EXPECT_TRUE(Contains(log, "Отправка завершена. Успешно отправлено: 0 Ошибок: 1")) << Joined(log);
  EXPECT_EQ(f.Results(a), (std::vector<int>{}));
  EXPECT_EQ(f.Value("SELECT wbc_client_state FROM v_jvr_web_clients WHERE wbc_id = :c", {{"c", std::int64_t{a}}}), "1");
  EXPECT_TRUE(form->btnExit->isEnabled());
}

// What the window asks of the database, every administration login may do for its own clients.
TEST(InvitationWindow, WorksForEveryAdministrationLogin) {
  InvitationFixture f;
  f.SetAdvancedSecurity(true);
  const int client = f.AddClient("Клиент А", "a@test.invalid");
  const int login = f.AddLogin(client, "inv-rights", true, true);
  f.AddDescribe(client, "2030-05-06 00:00:00");
  for (const WebLogin who : {WebLogin::Admin, WebLogin::Operator, WebLogin::Manager}) {
    SCOPED_TRACE(static_cast<int>(who));
    auto session = InvitationFixture::Open(who);
    const auto logins = ReadClientLogins(*session, session->params().schema, client);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].lgn, "inv-rights");
    // Its initial password until the first login here stored a new one.
    EXPECT_EQ(logins[0].flg, who == WebLogin::Admin ? 0 : 1);
    EXPECT_EQ(logins[0].pwd, std::to_string(client) + "inv-rights");
    EXPECT_EQ(logins[0].is_temp, 1);
    EXPECT_EQ(logins[0].bdd, "06.05.2030");
    EXPECT_TRUE(AdvancedPasswordSecurity(*session));
    const std::string password = GenerateNewPassword(*session);
    EXPECT_EQ(password.size(), 10u);
    UpdateLoginPassword(*session, login, password, true);
    EXPECT_EQ(f.Digest(login), Md5Of(f, password) + "/1");
    MarkInvited(*session, client, "a@test.invalid");
    RecordRefusal(*session, 550, client, "b@test.invalid");
  }
  EXPECT_EQ(f.Results(client), (std::vector<int>{0, 0, 0, 550, 550, 550}));
  // A client without subscription is told the blocked text.
  const int other = f.AddClient("Клиент Б", "b@test.invalid");
  f.AddLogin(other, "inv-rights-b");
  EXPECT_EQ(ReadClientLogins(f.admin(), f.admin().params().schema, other).at(0).bdd, rstrUserBlocked);
}

}  // namespace
}  // namespace jvr::webadmin::test

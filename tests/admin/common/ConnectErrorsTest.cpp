/*
 * Tests the connection-error layer both admin programs share. It covers how database error numbers
 * map onto each program's texts and how the schema owner's name is recognised. It also covers how
 * OpenAdminSession trims the login, refuses schema owners and reads each side's version view. The
 * two text tables give the Yd and Web wordings. The OpenAdminSession tests need the live test
 * databases, and most need administrator credentials from the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <fmt/format.h>

#include "admin/common/ConnectErrors.h"
#include "platform/db/Session.h"
#include "platform/text/Utf8.h"
#include "tests/admin/common/Sides.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::admincommon {
namespace {

// Each program's own words for the same failures (the two vocabularies differ in wording and keys).
ConnectErrorTexts YdTexts() {
  return {.userNotRegistered = "Пользователь не зарегистрирован в схеме",
          .passwordNotEntered = "Не введен пароль",
          .badLogin = "Неверный пароль/логин",
          .noPrivileges =
              "Не достаточно привелегий для подключения к БД (используйте для подключения к БД "
              "пользователя jvr_yd_user)",
          .serverNotFound = "Сервер не найден",
          .noConnect = "Соединение по сети неустановлено",
          .userBlocked = "Пользователь заблокирован",
          .ownerRefused = "Подключение под владельцем схемы данных запрещено!",
          .versionMismatch = "Версии рабочей станции и БД не совпадают"};
}

// Starts from the Yd table and replaces three texts, so the two tables differ only in
// serverNotFound, noConnect and noPrivileges.
ConnectErrorTexts WebTexts() {
  ConnectErrorTexts texts = YdTexts();
  texts.serverNotFound = "Сервер ненайден";
  texts.noConnect = "Соединение по сети не установлено";
  texts.noPrivileges =
      "Не достаточно привелегий для подключения к БД (используйте для подключения к БД пользователя jvr_user)";
  return texts;
}

TEST(ConnectErrors, AnErrorOfTheSessionKeepsItsNumberAndTakesTheProgramsText) {
  const db::DbError original(942, "42P01", "relation \"x\" does not exist", false, false);
  // The localized error keeps number 942, and its message becomes the number zero-padded to five
  // digits after "ORA-", then the table's userNotRegistered text.
  const db::DbError localized = LocalizedDbError(original, YdTexts());
  EXPECT_EQ(localized.oraCode(), 942);
  EXPECT_STREQ(localized.what(), "ORA-00942: Пользователь не зарегистрирован в схеме");
  const db::DbError other(1, "23505", "duplicate key", false, false);
  // Number 1 has no entry in the table, so the error's own message passes through unchanged.
  EXPECT_STREQ(LocalizedDbError(other, YdTexts()).what(), other.what());
}

TEST(ConnectErrors, EachNumberTakesItsTextFromTheCallersTable) {
  struct Case {
    int oraCode;
    // A pointer to member names the expected field, so the same cases are checked against either
    // table.
    std::string ConnectErrorTexts::*text;
  };
  const Case cases[] = {{942, &ConnectErrorTexts::userNotRegistered}, {1005, &ConnectErrorTexts::passwordNotEntered},
                        {1017, &ConnectErrorTexts::badLogin},         {4043, &ConnectErrorTexts::noPrivileges},
                        {12154, &ConnectErrorTexts::serverNotFound},  {12545, &ConnectErrorTexts::noConnect},
                        {12560, &ConnectErrorTexts::noConnect},       {28000, &ConnectErrorTexts::userBlocked}};
  // 12545 and 12560 both map to noConnect; each number is checked against both tables.
  for (const ConnectErrorTexts& texts : {YdTexts(), WebTexts()}) {
    for (const Case& c : cases) EXPECT_EQ(SessionErrorText(c.oraCode, texts), texts.*c.text) << c.oraCode;
    // Numbers without an entry, 0 included, give no text at all rather than an empty one.
    EXPECT_EQ(SessionErrorText(1, texts), std::nullopt);
    EXPECT_EQ(SessionErrorText(0, texts), std::nullopt);
  }
}

TEST(ConnectErrors, AUserNamedLikeTheSchemaIsItsOwnerWhateverTheCaseAndBlanks) {
  // Surrounding blanks and letter case are ignored, but a blank inside the name makes it a
  // different name.
  EXPECT_TRUE(IsSchemaOwnerName("  kelmarix5 ", "KELMARIX5"));
  EXPECT_TRUE(IsSchemaOwnerName(" jvr ", "JVR"));
  EXPECT_FALSE(IsSchemaOwnerName("jvr_user", "JVR"));
  EXPECT_FALSE(IsSchemaOwnerName("jv r", "JVR"));
}

// Host, port, database and schema come from the Yd test database, while user and password come
// from the environment. It throws when either variable is missing.
db::ConnectParams AdminLogin() {
  const auto t = jvr::test::TestDatabase(jvr::test::Side::YD);
  const char* user = std::getenv("JVR_YD_ADMIN_USER");
  const char* password = std::getenv("JVR_YD_ADMIN_PASSWORD");
  if (!user || !password) throw std::runtime_error("JVR_YD_ADMIN_USER is not set: run through scripts/run-tests.sh");
  return db::ConnectParams::ForHost(t.host, t.port, t.dbname, user, password, t.schema);
}

TEST(OpenAdminSession, TheAdministrationLoginConnectsTrimmedAndOnTheRightVersion) {
  db::ConnectParams params = AdminLogin();
  const std::string user = params.user;
  // Padding the login with blanks checks that the session ends up holding the trimmed name.
  params.user = "  " + user + " ";
  const auto session = OpenAdminSession(params, test::kYdSide, YdTexts());
  ASSERT_TRUE(session->Connected());
  EXPECT_EQ(session->params().user, user);
  // Only the first seven characters of the version read from the Yd view are compared with
  // kDatabaseVersion.
  EXPECT_EQ(DatabaseVersion(*session, test::kYdSide).substr(0, 7), kDatabaseVersion);
}

// The owner of either side's schema: by name before the server is asked, as the role that owns
// the schema right after the connection; the program's own text both times.
TEST(OpenAdminSession, EitherSidesSchemaOwnerIsRefused) {
  struct Case {
    jvr::test::Side side;
    const AdminSide* adminSide;
  };
  // Two logins per side: the upper-cased, blank-padded schema name must be refused by name alone,
  // and the real owner login must be refused after it connects.
  for (const Case& c : {Case{jvr::test::Side::YD, &test::kYdSide}, Case{jvr::test::Side::Web, &test::kWebSide}}) {
    const db::ConnectParams owner = jvr::test::TestConnectParams(c.side);
    db::ConnectParams byName = owner;
    byName.user = " " + text::AsciiUpper(owner.schema) + "  ";
    byName.server = "no-such-host.invalid/none";  // never reached
    for (const db::ConnectParams& params : {byName, owner}) {
      try {
        (void)OpenAdminSession(params, *c.adminSide, WebTexts());
        ADD_FAILURE() << params.user << ": connected";
      } catch (const ConnectRefused& e) {
        EXPECT_STREQ(e.what(), "Подключение под владельцем схемы данных запрещено!") << params.user;
      }
    }
  }
}

TEST(OpenAdminSession, EachSideReadsItsOwnVersionView) {
  for (const auto& [side, adminSide] :
       {std::pair{jvr::test::Side::YD, &test::kYdSide}, std::pair{jvr::test::Side::Web, &test::kWebSide}}) {
    const auto session = jvr::test::OpenTestSession(side);
    // The view's name is added to a failure message so a failing side can be told apart.
    EXPECT_EQ(DatabaseVersion(*session, *adminSide).substr(0, 7), kDatabaseVersion) << adminSide->versionView;
  }
  // The other side's view is not there: the database says so.
  const auto yd = jvr::test::OpenTestSession(jvr::test::Side::YD);
  // A Yd session asked for the Web side's version view gets the database's own error, not a text
  // from the tables.
  EXPECT_THROW((void)DatabaseVersion(*yd, test::kWebSide), db::DbError);
}

TEST(OpenAdminSession, RealFailuresReachTheUserInTheCallersWordsWithTheirNumbers) {
  struct Case {
    const char* name;
    std::function<void(db::ConnectParams&)> change;
    int oraCode;
    std::string ConnectErrorTexts::*text;
  };
  const Case cases[] = {
      {"wrong password", [](db::ConnectParams& p) { p.password = "wrong-password"; }, 1017,
       &ConnectErrorTexts::badLogin},
      {"unknown host", [](db::ConnectParams& p) { p.server = "no-such-host.invalid/jvr_yd"; }, 12545,
       &ConnectErrorTexts::noConnect},
      {"closed port", [](db::ConnectParams& p) { p.server = "127.0.0.1:1/jvr_yd"; }, 12560,
       &ConnectErrorTexts::noConnect},
  };
  for (const ConnectErrorTexts& texts : {YdTexts(), WebTexts()}) {
    for (const Case& c : cases) {
      db::ConnectParams params = AdminLogin();
      // A three-second timeout keeps the unknown-host and closed-port cases short.
      params.connectTimeoutSeconds = 3;
      c.change(params);
      try {
        (void)OpenAdminSession(params, test::kYdSide, texts);
        ADD_FAILURE() << c.name << ": connected";
      } catch (const db::DbError& e) {
        EXPECT_EQ(e.oraCode(), c.oraCode) << c.name;
        // For a wrong password the message must be "ORA-01017: " followed by the table's badLogin
        // text.
        EXPECT_EQ(std::string(e.what()), fmt::format("ORA-{:05}: {}", c.oraCode, texts.*c.text)) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace jvr::admincommon

// The job and login rules of the package framework (the mapper base is tested with the real
// mappers, under tests/exchange/ydout).
#include <vector>

#include <gtest/gtest.h>

#include "exchange/common/package/Errors.h"
#include "exchange/common/package/FileDataFactory.h"
#include "exchange/common/records/Records.h"
#include "tests/exchange/common/records/StoreTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::package {
namespace {

// The job deletes its file when it is destroyed, unless SetDeleteOnFree(false) was called first.
// The log callback gets one line each for Import and Export, and LogWarning adds a "Warning: "
// prefix. Destroying a job whose file has already gone must not throw.
TEST(FileDataFactory, AJobFreedWithTheFlagSetRemovesItsFileAndAGoneFileIsNoError) {
  test::TempDir dir;
  test::WriteFile(dir / "a.xml", "x");
  std::vector<std::string> lines;
  {
    TFileDataFactory job(dir.path(), "a.xml");
    job.SetLogCallback([&](std::string_view m, log::LogLevel) { lines.emplace_back(m); });
    EXPECT_EQ(job.GetFullFileName(), dir / "a.xml");
    job.Import();
    job.Export();
    job.LogWarning("w");
  }
  // The file was removed when `job` left the scope above, not by Import or Export.
  EXPECT_FALSE(std::filesystem::exists(dir / "a.xml"));
  EXPECT_EQ(lines, (std::vector<std::string>{"TFileDataFactory.Import", "TFileDataFactory.Export", "Warning: w"}));
  { TFileDataFactory gone(dir.path(), "a.xml"); }
  test::WriteFile(dir / "b.xml", "x");
  {
    TFileDataFactory kept(dir.path(), "b.xml");
    kept.SetDeleteOnFree(false);
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "b.xml"));
}

// Each case gives a client kind and transaction count, the six SetLoginSettings arguments, and the
// three flags expected. The cases come in pairs that differ in one input. Rows 1 and 2 differ only
// in TrnCount (0 against 5), which turns GenerateLogin and PasswordIsCard from 0 to 1. Rows 2 and
// 4 differ only in passwordIsLogin, which moves PasswordIsCard alone.
TEST(LoginSettings, NewClientsGetTheFlagsOfTheirKind) {
  struct Case {
    int type;
    int trnCount;
    bool generateLogin, checkTrn, cardToLoginFirm, generateForFirm;
    int passwordIsLogin;
    bool cardToLogin;
    int generate, cardOrEmail, passwordIsCard;
  };
  const Case cases[] = {
      {2, 0, true, true, false, false, 1, true, 0, 1, 0},  // no transactions yet: no login
      {2, 5, true, true, false, false, 1, true, 1, 1, 1},
      {4, 0, true, false, false, false, 1, true, 1, 1, 1},  // transactions not checked
      {2, 5, true, true, false, false, 0, true, 1, 1, 0},
      {1, 5, true, true, true, false, 1, true, 0, 1, 0},  // firms follow the firm settings
      {3, 0, false, false, false, true, 1, false, 1, 0, 0},
  };
  for (const auto& c : cases) {
    records::TNewClient client;
    client.ClientType = c.type;
    client.TrnCount = c.trnCount;
    client.SetLoginSettings(c.generateLogin, c.checkTrn, c.cardToLoginFirm, c.generateForFirm, c.passwordIsLogin,
                            c.cardToLogin);
    EXPECT_EQ(client.GenerateLogin, c.generate) << c.type << "/" << c.trnCount;
    EXPECT_EQ(client.CardOrEmail, c.cardOrEmail) << c.type;
    EXPECT_EQ(client.PasswordIsCard, c.passwordIsCard) << c.type;
  }
}

class Framework : public test::WebStoreTest {};

// One query row supplies a typed column for each case, NULLs included. SetField takes the record's
// XML field name rather than the column name, and returns false for an unknown name. A NULL
// integer overwrites InBL with 0 (it was 7), and a NULL timestamp leaves a zero date. The
// timestamp is read back as UTC text.
TEST_F(Framework, AMapperFillsRecordFieldsByTheirXmlNamesFromColumns) {
  const db::RowSet rows = session_->Query(
      "SELECT 501 AS client_id, 'Пётр' AS client_name, 12.5::numeric AS amount, NULL::integer AS in_bl, "
      "timestamp '2014-09-05 10:15:30' AS date_of, NULL::timestamp AS expiry");
  const db::Row row = rows[0];
  records::TNewClient client;
  client.InBL = 7;
  EXPECT_TRUE(client.SetField("ID", row["client_id"]));
  EXPECT_TRUE(client.SetField("Name", row["client_name"]));
  EXPECT_TRUE(client.SetField("InBL", row["in_bl"]));
  EXPECT_FALSE(client.SetField("NoSuchField", row["client_id"]));
  EXPECT_EQ(client.ClientId, 501);
  EXPECT_EQ(client.Name, "Пётр");
  EXPECT_EQ(client.InBL, 0);
  records::TCardTqn card;
  EXPECT_TRUE(card.SetField("Current_Bonus", row["amount"]));
  EXPECT_TRUE(card.SetField("Expiry_Date", row["expiry"]));
  EXPECT_TRUE(card.SetField("Ad_begin_of_period", row["date_of"]));
  EXPECT_EQ(card.Current_Bonus, 12.5);
  EXPECT_TRUE(card.Expiry_Date.IsZero());
  EXPECT_EQ(DateTimeToXml(card.Ad_begin_of_period), "2014-09-05T10:15:30Z");
}

// A real database error is raised inside an open transaction. RollbackAndRaise must end the
// transaction, keep the connection, and rethrow it as a StepFailed with the same text that is not
// transient.
TEST_F(Framework, RollbackAndRaiseRollsBackAndRaisesADataErrorAsPermanent) {
  session_->Execute("CREATE TEMP TABLE rr (x int) ON COMMIT DROP");
  session_->Execute("INSERT INTO rr VALUES (1)");
  try {
    session_->Execute("SELECT 1/0");
    FAIL();
  } catch (const db::DbError& failed) {
    try {
      RollbackAndRaise(*session_, failed);
    } catch (const StepFailed& e) {
      EXPECT_STREQ(e.what(), failed.what());
      EXPECT_FALSE(e.transient());
    }
  }
  EXPECT_FALSE(session_->InTransaction());
  EXPECT_TRUE(session_->Connected());
  // Without an open unit of work nothing is rolled back, and the failure is still raised.
  const db::DbError data(0, "22012", "division by zero", false, false);
  EXPECT_THROW(RollbackAndRaise(*session_, data), StepFailed);
}

// A deadlock DbError must come back as a transient StepFailed with its message unchanged. So must
// a plain std::runtime_error raised after the session has disconnected.
TEST_F(Framework, RollbackAndRaiseKeepsThePackageQueuedWhenTheFailureIsTransient) {
  const db::DbError deadlock(db::ora::kDeadlock, "40P01", "deadlock detected", true, false);
  try {
    RollbackAndRaise(*session_, deadlock);
    FAIL();
  } catch (const StepFailed& e) {
    EXPECT_TRUE(e.transient());
    EXPECT_STREQ(e.what(), deadlock.what());
  }
  EXPECT_FALSE(session_->InTransaction());
  // With no connection there is nothing to roll back on the server, yet the call must still raise
  // and mark the failure transient.
  session_->Disconnect();
  const std::runtime_error lost("server closed the connection unexpectedly");
  try {
    RollbackAndRaise(*session_, lost);
    FAIL();
  } catch (const StepFailed& e) {
    EXPECT_TRUE(e.transient());
    EXPECT_STREQ(e.what(), "server closed the connection unexpectedly");
  }
}

}  // namespace
}  // namespace jvr::package

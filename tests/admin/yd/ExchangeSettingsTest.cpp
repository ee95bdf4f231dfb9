/*
 * Tests how the YD exchange settings are loaded from and saved into the jvr_exchange_params table
 * through a connected admin data module. The fixture saves the table's rows and empties it before
 * connecting. Afterwards it restores the rows in one transaction, so each test starts from an
 * empty table and the old contents survive. Stored reads the table back as a map, so tests compare
 * exactly what a save wrote. The tests cover the defaults, a round trip with scrambled mail
 * credentials, the untouched public key, price scheme digits, numbers that do not parse and a
 * failing change of data source.
 */
#include <gtest/gtest.h>

#include <map>

#include "admin/yd/ExchangeSettings.h"
#include "exchange/common/crypto/XorScramble.h"
#include "tests/admin/yd/YDAdminTestDb.h"

namespace jvr::ydadmin::test {
namespace {

// Every test starts from an empty parameter table; the parameters that were there come back
// afterwards.
class ExchangeSettingsTest : public ConnectedAdmin {
 protected:
  // The rows are saved and deleted before ConnectedAdmin::SetUp, so the admin session connects to
  // a table that is already empty.
  void SetUp() override {
    saved_ = OwnerSession()->Query("select param_name, param_value from jvr_exchange_params");
    OwnerExecute("delete from jvr_exchange_params");
    ConnectedAdmin::SetUp();
  }
  void TearDown() override {
    auto owner = OwnerSession();
    // Delete and reinsert run in one transaction, so the old rows come back in full whatever the
    // test left in the table.
    owner->StartTransaction();
    (void)owner->Execute("delete from jvr_exchange_params");
    for (int i = 0; i < saved_.RowCount(); ++i) {
      (void)owner->Execute("insert into jvr_exchange_params values (:n, :v)",
                           {{"n", saved_[i][0].AsString()}, {"v", saved_[i][1].AsString()}});
    }
    owner->Commit();
  }

  [[nodiscard]] static std::map<std::string, std::string> Stored() {
    std::map<std::string, std::string> values;
    const db::RowSet rows = OwnerSession()->Query("select param_name, param_value from jvr_exchange_params");
    for (int i = 0; i < rows.RowCount(); ++i) values[rows[i][0].AsString()] = rows[i][1].AsString();
    return values;
  }

  db::RowSet saved_;
};

TEST_F(ExchangeSettingsTest,
       AnEmptyDatabaseGivesEveryDefaultAndASaveStoresEveryKeyButThePublicKeyAndTheUnenteredPasswords) {
  std::vector<std::string> warnings;
  const TExchConfigParams params = LoadExchangeSettings(*dm_, &warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(Stored().empty()) << "loading writes nothing";
  SaveExchangeSettings(*dm_, params);
  // The defaults as stored text; the key import alone writes ExportPublicKey, and no mail password
  // is written while none is entered.
  const std::map<std::string, std::string> expected = {
      {"TypeChange", "0"},
      {"FolderYDInSrvc", ""},
      {"FolderOut", ""},
      {"FolderExport", ""},
      {"FolderSharingYDIn", "Sharing"},
      {"CFolderYDImport", "Import"},
      {"CIntervalYDInSrvc", "300"},
      {"Pop3EnableYDIn", "0"},
      {"FolderSharing", "Sharing"},
      {"YDExtendedLogs", "0"},
      {"TimeOutInterval", "90"},
      {"TimeOutCount", "3"},
      {"HTTPYDServerPort", "8085"},
      {"SMTPUseAuthenticatio", "0"},
      {"SMTPPort", "25"},
      {"SMTPServer", ""},
      {"SMTPLogin", ""},
      {"SMTPSender", ""},
      {"SMTPGet", ""},
      {"POP3Port", "110"},
      {"POP3Server", ""},
      {"POP3Login", ""},
      {"POP3Get", ""},
      {"SOURCE_DATA", "1"},
      {"CLIENT_TYPE_EXPORT", "0"},
      {"TYPE_PRICE_SCHEMES", "11110011"},
      {"EXPORT_PERIOD", "1"},
      {"EXPORT_NEW_CLIENT", "1"},
      {"IsAutoStart", "0"},
      {"ScheduleType", "0"},
      {"TimeList", ""},
      {"Interval", "86400"},
      {"RepeatEveryTimeHMS", "0"},
      {"EnableImportEncrypt", "0"},
      {"EnableExportEncrypt", "0"},
      {"ExportDQV", "0"},
      {"SAVE_TO_BACKUP", "0"},
      {"SMTPSsl", "0"},
      {"POP3Ssl", "0"},
  };
  EXPECT_EQ(Stored(), expected);
  // The 39 stored keys are the 41 of the save order less the two mail passwords, which the
  // round-trip test shows are saved once entered; the load order is one key longer.
  EXPECT_EQ(ExchangeSaveOrder().size(), 41u);
  EXPECT_EQ(ExchangeLoadOrder().size(), 42u);
  // Saving also copies EXPORT_NEW_CLIENT into the data module's ExportNewClient: it is on here by
  // its default of 1, and off after the round trip below.
  EXPECT_TRUE(dm_->ExportNewClient);
}

TEST_F(ExchangeSettingsTest, ARoundTripKeepsEveryValueAndStoresTheMailCredentialsScrambledAsHex) {
  TExchConfigParams params = LoadExchangeSettings(*dm_);
  params.TypeChange = 1;
  params.FolderExport = "/var/lib/jvr/Экспорт";
  params.CIntervalYDInSrvc = 45;
  params.SMTPLogin = "отправитель@example.org";
  // The semicolon, the non-ASCII letter and the control byte check that scrambling keeps any byte.
  params.SMTPPass = "p@ss;wörd\x01";
  params.POP3Login = "receiver";
  params.POP3Pass = "s3cret";
  params.EXPORT_NEW_CLIENT = false;
  // In order: IsAutoStart, ScheduleType, TimeList, Interval, RepeatEveryTimeHMS, as the checks at
  // the end read them back.
  params.Schedule = {true, 1, "08:00;20:00;", 2, 1};
  SaveExchangeSettings(*dm_, params);

  const auto stored = Stored();
  EXPECT_EQ(stored.at("SMTPLogin"), crypto::ScrambleToHex(params.SMTPLogin));
  EXPECT_EQ(stored.at("SMTPPass"), crypto::ScrambleToHex(params.SMTPPass));
  for (const char* key : {"SMTPLogin", "SMTPPass", "POP3Login", "POP3Pass"}) {
    // All four credentials are stored as upper-case hexadecimal digits only.
    EXPECT_EQ(stored.at(key).find_first_not_of("0123456789ABCDEF"), std::string::npos) << key;
  }
  EXPECT_FALSE(dm_->ExportNewClient);

  std::vector<std::string> warnings;
  const TExchConfigParams loaded = LoadExchangeSettings(*dm_, &warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(loaded.SMTPLogin, params.SMTPLogin);
  // The POP3 password is checked by unscrambling the stored text, since the load does not return
  // it.
  EXPECT_EQ(crypto::UnscrambleHex(stored.at("POP3Pass")), params.POP3Pass);
  // The administration login reads no mail password: it learns that one is set, and a save
  // without a new one keeps it.
  EXPECT_EQ(loaded.SMTPPass, "");
  EXPECT_EQ(loaded.POP3Login, params.POP3Login);
  EXPECT_EQ(loaded.POP3Pass, "");
  EXPECT_TRUE(dm_->ParamIsSet("SMTPPass"));
  EXPECT_TRUE(dm_->ParamIsSet("POP3Pass"));
  SaveExchangeSettings(*dm_, loaded);
  EXPECT_EQ(Stored().at("SMTPPass"), stored.at("SMTPPass"));
  EXPECT_EQ(Stored().at("POP3Pass"), stored.at("POP3Pass"));
  EXPECT_EQ(loaded.FolderExport, params.FolderExport);
  EXPECT_EQ(loaded.CIntervalYDInSrvc, 45);
  EXPECT_EQ(loaded.TypeChange, 1);
  EXPECT_FALSE(loaded.EXPORT_NEW_CLIENT);
  EXPECT_TRUE(loaded.Schedule.IsAutoStart);
  EXPECT_EQ(loaded.Schedule.ScheduleType, 1);
  EXPECT_EQ(loaded.Schedule.TimeList, "08:00;20:00;");
  EXPECT_EQ(loaded.Schedule.Interval, 2);
  EXPECT_EQ(loaded.Schedule.RepeatEveryTimeHMS, 1);
}

TEST_F(ExchangeSettingsTest, SavingNeverTouchesTheImportedPublicKey) {
  dm_->SetParam("ExportPublicKey", "0602000000A40000");
  TExchConfigParams params = LoadExchangeSettings(*dm_);
  EXPECT_EQ(params.ExportPublicKey, "0602000000A40000");
  params.EnableExportEncrypt = true;
  // Even with the key cleared and export encryption switched on, the save must leave
  // ExportPublicKey as stored.
  params.ExportPublicKey.clear();
  SaveExchangeSettings(*dm_, params);
  EXPECT_EQ(Stored().at("ExportPublicKey"), "0602000000A40000");
  EXPECT_EQ(Stored().at("EnableExportEncrypt"), "1");
}

TEST_F(ExchangeSettingsTest, PriceSchemeDigitsOtherThanZeroOrOneReadAsTheirDefaultAndPositionSixIsSavedAsZero) {
  struct Case {
    const char* stored;
    const char* loaded;
    const char* saved;
    bool warned;
  };
  // Traced for 0-0x0101: the dash and the x at positions 2 and 4 take the default 1, giving
  // 01010101 with a warning, and the save writes position 6 as 0, giving 01010001. The short 10 is
  // filled from position 3 on with 110111, and the ten-digit value keeps only its first eight.
  const Case cases[] = {
      {"11110111", "11110111", "11110011", false},  {"00000000", "00000000", "00000000", false},
      {"0-0x0101", "01010101", "01010001", true},   {"10", "10110111", "10110011", true},
      {"0000000011", "00000000", "00000000", true},
  };
  for (const auto& c : cases) {
    dm_->SetParam("TYPE_PRICE_SCHEMES", c.stored);
    std::vector<std::string> warnings;
    const TExchConfigParams params = LoadExchangeSettings(*dm_, &warnings);
    EXPECT_EQ(params.TYPE_PRICE_SCHEMES, c.loaded) << c.stored;
    EXPECT_EQ(!warnings.empty(), c.warned) << c.stored;
    SaveExchangeSettings(*dm_, params);
    EXPECT_EQ(Stored().at("TYPE_PRICE_SCHEMES"), c.saved) << c.stored;
  }
}

TEST_F(ExchangeSettingsTest, AStoredIntegerThatIsNoNumberTakesItsDefaultWithAWarning) {
  // The value 5 min has trailing text and the value 25 has a leading space, so both fall back to
  // their defaults with a warning. The value +60 is read as 60 with no warning, and a POP3Login
  // that is not hex reads as empty with a warning.
  dm_->SetParam("CIntervalYDInSrvc", "5 min");
  dm_->SetParam("SMTPPort", " 25");
  dm_->SetParam("Interval", "+60");
  dm_->SetParam("POP3Login", "not hex");
  std::vector<std::string> warnings;
  const TExchConfigParams params = LoadExchangeSettings(*dm_, &warnings);
  EXPECT_EQ(params.CIntervalYDInSrvc, 300);
  EXPECT_EQ(params.SMTPPort, 25);
  EXPECT_EQ(params.Schedule.Interval, 60);
  EXPECT_EQ(params.POP3Login, "");
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "Parameter CIntervalYDInSrvc holds \"5 min\", which is not a whole number: 300 is used",
                          "Parameter SMTPPort holds \" 25\", which is not a whole number: 25 is used",
                          "Parameter POP3Login is not scrambled hexadecimal text: it is read as empty"}));
}

TEST_F(ExchangeSettingsTest, ANewDataSourceIsChangedInsideTheSaveAndAFailureLeavesNothingOfIt) {
  // SourceEditable is set so that the save also changes the data source.
  dm_->SourceEditable = true;
  TExchConfigParams params = LoadExchangeSettings(*dm_);
  params.SOURCE_DATA = 2;
  params.CLIENT_TYPE_EXPORT = 1;
  SaveExchangeSettings(*dm_, params);
  EXPECT_EQ(Stored().at("SOURCE_DATA"), "2");
  EXPECT_EQ(Stored().at("CLIENT_TYPE_EXPORT"), "1");

  params.SOURCE_DATA = 7;  // refused by change_data_source
  params.TypeChange = 1;
  // The refused source throws DbError, and TypeChange, changed in the same save, stays at 0, with
  // no transaction left open.
  EXPECT_THROW(SaveExchangeSettings(*dm_, params), db::DbError);
  EXPECT_EQ(Stored().at("SOURCE_DATA"), "2");
  EXPECT_EQ(Stored().at("TypeChange"), "0");
  EXPECT_FALSE(dm_->Session().InTransaction());
}

}  // namespace
}  // namespace jvr::ydadmin::test

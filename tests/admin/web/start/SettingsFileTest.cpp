#include <gtest/gtest.h>

#include "admin/web/DmMain.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/text/Cp1251.h"
#include "platform/text/IniFile.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin {
namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  jvr::test::TempDir dir_{"jvr-webadmin-ini"};
  std::filesystem::path ini_ = dir_ / "JVRAdmin.ini";
};

TEST_F(SettingsFileTest, AFreshFileHasRussianTheDefaultSchemaAndTheDefaultsOfEveryKey) {
  TdmMain dm(ini_);
  EXPECT_EQ(dm.Ini().ReadString("LANG_REFERENCE", "CurrentLanguageId", ""), "25");
  EXPECT_EQ(dm.LanguageId, 25);
  EXPECT_EQ(dm.ActiveScheme, "JVR");
  EXPECT_EQ(dm.Ini().ReadString("SCHEMES", "JVR", ""), "1");
  EXPECT_EQ(dm.GetServerName(), "kelmarix");
  EXPECT_EQ(dm.GetUserName(), "jvr_user");
  EXPECT_EQ(dm.GetOraHome(), 1);
  EXPECT_EQ(dm.GetDefaultUser(), "");
  EXPECT_FALSE(dm.GetSeparateManage());
  EXPECT_FALSE(dm.GetAutoConnect());
  EXPECT_TRUE(dm.GetShowConnectSetup());
  EXPECT_EQ(dm.GetLastManagerId(), -1);
  EXPECT_EQ(dm.GetLastSelectedEmitent(), -1);
  EXPECT_EQ(dm.GetSavedPassword(), "");
  EXPECT_EQ(dm.CurrentManagerId, -1);
  EXPECT_FALSE(dm.RegisterMode);
  EXPECT_EQ(dm.LoginWindowClass(), "TfmNormalConnect");
  EXPECT_FALSE(dm.Connected());
  EXPECT_EQ(std::filesystem::status(ini_).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SettingsFileTest, TheSecondTrueSchemaIsActiveAndSettingTheFirstClearsIt) {
  jvr::test::WriteFile(ini_, "[SCHEMES]\nALPHA=0\nBETA=1\n");
  TdmMain dm(ini_);
  EXPECT_EQ(dm.ActiveScheme, "BETA");
  dm.SetActiveScheme("ALPHA");
  EXPECT_EQ(dm.Ini().ReadString("SCHEMES", "ALPHA", ""), "1");
  EXPECT_EQ(dm.Ini().ReadString("SCHEMES", "BETA", ""), "0");
  EXPECT_EQ(dm.GetActiveScheme(), "ALPHA");
}

struct FlagCase {
  const char* value;
  bool on;
  bool setupShown;  // a value that is no number counts as the setup button's default, 1
};

// Only exactly 1 switches the regional login, the automatic connection and the setup button on.
TEST_F(SettingsFileTest, OnlyOneSwitchesAFlagOn) {
  const FlagCase cases[] = {
      {"1", true, true}, {"0", false, false}, {"2", false, false}, {"yes", false, true}, {"-1", false, false}};
  for (const auto& c : cases) {
    jvr::test::WriteFile(ini_, std::string("[CONNECTION]\nseparate_manage=") + c.value + "\nauto_connect=" + c.value +
                                   "\nshow_connect_setup=" + c.value + "\n");
    TdmMain dm(ini_);
    EXPECT_EQ(dm.GetSeparateManage(), c.on) << c.value;
    EXPECT_EQ(dm.GetAutoConnect(), c.on) << c.value;
    EXPECT_EQ(dm.GetShowConnectSetup(), c.setupShown) << c.value;
    EXPECT_EQ(dm.LoginWindowClass(), c.on ? "TfmRegionConnect" : "TfmNormalConnect") << c.value;
  }
}

TEST_F(SettingsFileTest, TheLanguageIsSavedWhenTheDataModuleGoes) {
  {
    TdmMain dm(ini_);
    dm.LanguageId = 9;
  }
  EXPECT_EQ(TdmMain(ini_).LanguageId, 9);
}

// The saved password is stored only as the hex of its encryption under the program's pass phrase.
TEST_F(SettingsFileTest, TheSavedPasswordIsStoredEncryptedAndReadBack) {
  TdmMain dm(ini_);
  dm.SetSavedPassword("Секрет-1 x");
  const std::string stored = dm.Ini().ReadString("CONNECTION", "password", "");
  EXPECT_EQ(stored.find("Секрет"), std::string::npos);
  std::string expected;
  std::string error;
  ASSERT_TRUE(crypto::EncryptConfigString(text::Utf8ToCp1251("Секрет-1 x"), crypto::TEnDeCrypt().PassPhrase(), false,
                                          expected, error, true));
  EXPECT_EQ(stored, expected);
  EXPECT_TRUE(dm.HasSavedPassword());
  EXPECT_EQ(TdmMain(ini_).GetSavedPassword(), "Секрет-1 x");
}

// A password written in clear by hand is used as it stands and rewritten encrypted at its first read.
TEST_F(SettingsFileTest, AClearSavedPasswordIsRewrittenEncryptedAtItsFirstRead) {
  jvr::test::WriteFile(ini_, "[CONNECTION]\npassword=plain secret\n");
  TdmMain dm(ini_);
  EXPECT_EQ(dm.GetSavedPassword(), "plain secret");
  const std::string stored = text::IniFile(ini_).ReadString("CONNECTION", "password", "");
  EXPECT_NE(stored, "plain secret");
  EXPECT_EQ(stored.find("plain"), std::string::npos);
  EXPECT_EQ(TdmMain(ini_).GetSavedPassword(), "plain secret");
}

// Hex that is no password of ours (another pass phrase, a damaged file) gives no password and is
// kept as it is.
TEST_F(SettingsFileTest, ASavedPasswordThatDoesNotDecryptGivesNoneAndStays) {
  jvr::test::WriteFile(ini_, "[CONNECTION]\npassword=00112233445566778899AABBCCDDEEFF\n");
  TdmMain dm(ini_);
  EXPECT_EQ(dm.GetSavedPassword(), "");
  EXPECT_EQ(text::IniFile(ini_).ReadString("CONNECTION", "password", ""), "00112233445566778899AABBCCDDEEFF");
}

}  // namespace
}  // namespace jvr::webadmin

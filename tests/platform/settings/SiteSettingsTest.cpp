/*
 * Tests SiteSettings, which reads site secrets, the key store path, the mail CA file and package
 * limits from an INI file and uses built-in defaults for anything absent. PassPhraseWeb and
 * PassPhraseYD are stored as hexadecimal text, and PassPhrase is converted from UTF-8 to
 * Windows-1251. A bad hex value or a bad limit raises SiteSettingsError naming the file, section
 * and key. DefaultPath takes the file from JVR_SETTINGS, or else a system path.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/settings/SiteSettings.h"
#include "tests/testutils/ScopedSettingsFile.h"
#include "tests/testutils/TempDir.h"

namespace jvr {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(SiteSettings, AMissingFileGivesEveryBuiltInDefault) {
  TempDir dir;
  // A missing file is not an error, and reading it does not create it.
  const site::SiteSettings settings(dir / "absent.ini");
  EXPECT_EQ(settings.SubjectKey(), site::site_defaults::kSubjectKey);
  EXPECT_EQ(settings.SubjectKey().size(), 10u);
  EXPECT_EQ(settings.ScramblerKey(), site::site_defaults::kScramblerKey);
  EXPECT_EQ(settings.ScramblerKey().size(), 18u);
  EXPECT_EQ(settings.ArchivePasswordYD(), "KRM_TX_VAL");
  EXPECT_EQ(settings.ArchivePasswordWeb(), "KQZ_MAR_LIX");
  EXPECT_EQ(settings.PassPhrase(), "BoltSwiftLadder");
  EXPECT_EQ(settings.PassPhraseWeb(), "TRuw\xC6H\xEC\xFEk2");  // "TRuwЖHмюk2" in Windows-1251
  EXPECT_EQ(settings.PassPhraseYD(), "K\xC6o\xE1\xDERwmt8");   // "KЖoбЮRwmt8"
  EXPECT_EQ(settings.KeyStore(), "/var/lib/jvr/keys");
  EXPECT_EQ(settings.MailCaFile(), "");
  // Read takes a section, a key and a default, and returns the default when the key is absent.
  EXPECT_EQ(settings.Read("SECRETS", "Other", "fallback"), "fallback");
  EXPECT_FALSE(std::filesystem::exists(dir / "absent.ini"));
}

TEST(SiteSettings, ReadsEverySecretTheKeyStoreAndTheMailCaFromTheFile) {
  TempDir dir;
  WriteFile(dir / "jvr.ini",
            "[SECRETS]\n"
            "SubjectKey=0123456789\n"
            "ScramblerKey=abcdefghijklmnopqr\n"
            "ArchivePasswordYD=yd-pass\n"
            "ArchivePasswordWeb=web-pass\n"
            "PassPhrase=Пароль\n"
            "PassPhraseWeb=41c642\n"
            "PassPhraseYD=4243\n"
            "DbPassword=secret\n"
            "[KEYS]\n"
            "KeyStore=/srv/keys\n"
            "[MAIL]\n"
            "CAFile=/etc/jvr/mail-ca.pem\n");
  const site::SiteSettings settings(dir / "jvr.ini");
  EXPECT_EQ(settings.SubjectKey(), "0123456789");
  EXPECT_EQ(settings.ScramblerKey(), "abcdefghijklmnopqr");
  EXPECT_EQ(settings.ArchivePasswordYD(), "yd-pass");
  EXPECT_EQ(settings.ArchivePasswordWeb(), "web-pass");
  EXPECT_EQ(settings.PassPhrase(), "\xCF\xE0\xF0\xEE\xEB\xFC");  // Windows-1251 bytes of the UTF-8 text
  EXPECT_EQ(settings.PassPhraseWeb(),
            "A\xC6"
            "B");
  EXPECT_EQ(settings.PassPhraseYD(), "BC");
  EXPECT_EQ(settings.KeyStore(), "/srv/keys");
  EXPECT_EQ(settings.MailCaFile(), "/etc/jvr/mail-ca.pem");
  // Section and key names match regardless of case. Keys without their own accessor, such as
  // DbPassword, are reached through Read.
  EXPECT_EQ(settings.Read("secrets", "dbpassword"), "secret");
}

TEST(SiteSettings, RefusesAPassPhraseThatIsNotHex) {
  TempDir dir;
  // The constructor accepts the bad value, and only the accessor throws, so the error surfaces
  // where the value is first used.
  WriteFile(dir / "jvr.ini", "[SECRETS]\nPassPhraseYD=KXoxRwmt8\n");
  const site::SiteSettings settings(dir / "jvr.ini");
  try {
    (void)settings.PassPhraseYD();
    FAIL();
  } catch (const site::SiteSettingsError& e) {
    EXPECT_EQ(std::string(e.what()),
              (dir / "jvr.ini").string() +
                  ": [SECRETS] PassPhraseYD must be hexadecimal text (the Windows-1251 bytes of the value)");
  }
}

TEST(SiteSettings, TheEnvironmentNamesTheFileElseTheSystemFile) {
  TempDir dir;
  WriteFile(dir / "site.ini", "[KEYS]\nKeyStore=/elsewhere\n");
  {
    test::ScopedSettingsFile scoped(dir / "site.ini");
    EXPECT_EQ(site::SiteSettings::DefaultPath(), dir / "site.ini");
    // Inside this scope, DefaultPath returns the scoped file, and a default-constructed
    // SiteSettings reads it.
    EXPECT_EQ(site::SiteSettings().KeyStore(), "/elsewhere");
  }
  ::unsetenv("JVR_SETTINGS");
  // With JVR_SETTINGS unset, DefaultPath falls back to the system file.
  EXPECT_EQ(site::SiteSettings::DefaultPath(), "/etc/jvr/jvr.ini");
}

TEST(SiteSettings, ThePackageLimitsHaveGenerousDefaultsAndTakeWholeNumbers) {
  TempDir dir;
  const site::SiteSettings none(dir / "absent.ini");
  // The file gives sizes in megabytes and the wait in seconds. Sizes are shifted left by 20 to get
  // bytes, and the wait is multiplied by 1000 to get milliseconds, so 4 gives 4 << 20 and 5 gives
  // 5,000.
  EXPECT_EQ(none.MaxXmlElementSize(), 32u << 20);
  EXPECT_EQ(none.MaxUnpackedSize(), 4096ull << 20);
  EXPECT_EQ(none.MaxUnpackRatio(), 500u);
  EXPECT_EQ(none.LockWaitMs(), 30'000);

  WriteFile(dir / "jvr.ini", "[LIMITS]\nMaxXmlElementMB=4\nMaxUnpackedMB=100\nMaxUnpackRatio=50\nLockWaitSeconds=5\n");
  const site::SiteSettings set(dir / "jvr.ini");
  EXPECT_EQ(set.MaxXmlElementSize(), 4u << 20);
  EXPECT_EQ(set.MaxUnpackedSize(), 100u << 20);
  EXPECT_EQ(set.MaxUnpackRatio(), 50u);
  EXPECT_EQ(set.LockWaitMs(), 5'000);
  WriteFile(dir / "jvr.ini", "[LIMITS]\nLockWaitSeconds=999999999\n");
  // An oversized wait is capped at 86,400,000 milliseconds instead of being refused.
  EXPECT_EQ(site::SiteSettings(dir / "jvr.ini").LockWaitMs(), 86'400'000);  // a day at most

  // Zero, a negative value, a unit suffix, a fraction and a thirteen-digit number are all refused
  // with the same message, which quotes the raw text.
  for (const char* bad : {"0", "-1", "16MB", "1.5", "9999999999999"}) {
    WriteFile(dir / "jvr.ini", std::string("[LIMITS]\nMaxUnpackRatio=") + bad + "\n");
    try {
      (void)site::SiteSettings(dir / "jvr.ini").MaxUnpackRatio();
      ADD_FAILURE() << bad;
    } catch (const site::SiteSettingsError& e) {
      EXPECT_EQ(std::string(e.what()), (dir / "jvr.ini").string() +
                                           ": [LIMITS] MaxUnpackRatio must be a positive whole number, not \"" + bad +
                                           "\"");
    }
  }
}

}  // namespace
}  // namespace jvr

/*
 * Tests of the helpers behind the emitent security page: the display name format, the rule that
 * refuses a save, the list of emitents that are their own owners, and storing both flags with the
 * key in one update. The database tests use the test emitents and an administration session. One
 * test adds a refusing trigger, which TearDown drops even if that test fails.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

#include "admin/web/config/EmitentCrypt.h"
#include "platform/crypto/RsaKey.h"
#include "platform/db/DbError.h"
#include "tests/admin/web/WebAdminTestDb.h"
#include "tests/admin/web/config/ConfigTestData.h"

namespace jvr::webadmin::test {
namespace {

TEST(EmitentDisplayName, ShowsFourDigitsTheFilialAndTheDecodedName) {
  struct Case {
    long long number;
    std::optional<long long> filial;
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {12, 0, "АЗС", "[0012, 0] АЗС"},
      {7, std::nullopt, "Nord", "[0007, 0] Nord"},
      {12345, 3, "\\u0151 Ltd", "[12345, 3] ő Ltd"},
  };
  for (const auto& c : cases) EXPECT_EQ(EmitentDisplayName(c.number, c.filial, c.name), c.shown) << c.name;
}

TEST(CryptSaveRefusal, OnlyASealedExportWithoutTheOtherSidesKeyIsRefused) {
  struct Case {
    bool exportCrypt, keyImported;
    std::optional<std::string> refusal;
  };
  // Of the four flag combinations, only export encryption without an imported key yields a refusal
  // text.
  const Case cases[] = {
      {true, false, "Необходимо импортировать ключ для шифрования данных"},
      {true, true, std::nullopt},
      {false, false, std::nullopt},
      {false, true, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CryptSaveRefusal(c.exportCrypt, c.keyImported), c.refusal) << c.exportCrypt << c.keyImported;
  }
}

class WebEmitentCrypt : public ::testing::Test {
 protected:
  ConfigTestEmitents emitents;
  db::Session session{LoginParams(WebLogin::Admin)};
  void SetUp() override { session.Connect(); }
  void TearDown() override { OwnerExecute("drop trigger if exists jvr_test_refuse_crypt on jvr_emitent"); }
};

TEST_F(WebEmitentCrypt, TheSecurityPageListsTheEmitentsThatAreTheirOwnOwnersInOrder) {
  std::vector<EmitentCryptRow> mine;
  for (auto& row : ReadOwnEmitents(session)) {
    // Only the three test ids are kept, since the database may hold other emitents. Filial 78102
    // must be absent because it is not its own owner.
    if (row.emitentIdWeb >= kFirstEmitent && row.emitentIdWeb <= kSecondEmitent) mine.push_back(row);
  }
  ASSERT_EQ(mine.size(), 2u);
  // The rows come back in emitent id order, and the names are formatted as by EmitentDisplayName.
  EXPECT_EQ(mine[0].emitentIdWeb, kFirstEmitent);
  EXPECT_EQ(mine[0].name, "[7810, 0] Первый эмитент");
  EXPECT_EQ(mine[1].emitentIdWeb, kSecondEmitent);
  EXPECT_EQ(mine[1].name, "[7811, 0] Second őmitent");
  EXPECT_FALSE(mine[0].useImportCrypt);
  EXPECT_EQ(mine[0].exportKeyData, "");
}

TEST_F(WebEmitentCrypt, TheKeyAndTheFlagsAreStoredTogetherOrNotAtAll) {
  const std::string blob = cryptoapi::RsaKey::Generate(512).PublicKeyBlob();
  std::string hex;
  // The same upper-case hex encoding that the dialog stores.
  for (unsigned char c : blob) hex += fmt::format("{:02X}", c);
  StoreEmitentCrypt(session, kFirstEmitent, true, true, hex);
  EXPECT_EQ(ConfigTestEmitents::Stored(kFirstEmitent), "1/1/" + hex);
  // A nullopt key changes only the flags and leaves the stored key in place.
  StoreEmitentCrypt(session, kFirstEmitent, false, true, std::nullopt);
  EXPECT_EQ(ConfigTestEmitents::Stored(kFirstEmitent), "0/1/" + hex) << "no new key keeps the stored one";

  // The trigger raises on any update that sets the import flag to 1, so the store fails inside the
  // database.
  OwnerExecute(
      "create or replace function jvr_test_refuse_crypt() returns trigger language plpgsql as $$ begin "
      "if new.use_import_crypt = 1 then raise exception 'refused by the test'; end if; return new; end $$");
  OwnerExecute(
      "create trigger jvr_test_refuse_crypt before update on jvr_emitent for each row "
      "execute function jvr_test_refuse_crypt()");
  // The failed store leaves the second emitent as it was and no transaction open.
  EXPECT_THROW(StoreEmitentCrypt(session, kSecondEmitent, true, false, hex), db::DbError);
  EXPECT_EQ(ConfigTestEmitents::Stored(kSecondEmitent), "0/0/");
  EXPECT_FALSE(session.InTransaction());
}

}  // namespace
}  // namespace jvr::webadmin::test

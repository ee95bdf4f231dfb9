/*
 * Tests the emitent routines through an administrator session opened in SetUp: the export key, the
 * encryption flags, the discount and visibility flags, and the web language with its translated
 * texts and journal comments. Each test changes a setting either with a SQL select or through Call
 * with named parameters, then reads it back from a view or routine. Refusals are checked by the
 * SQLSTATE and message from FailureState, or by the text or ORA code of a thrown DbError. The
 * language test writes the saved LANG_ID back at its end.
 */
#include <string>

#include "platform/db/DbError.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

// Opens the administrator session after the base set-up; each test runs its routines through
// admin_, which the fixture owns.
class EmitentSettings : public WebAdminDb {
 protected:
  void SetUp() override {
    WebAdminDb::SetUp();
    admin_ = Open(WebLogin::Admin);
  }
  std::unique_ptr<db::Session> admin_;
};

struct KeyCase {
  const char* key;
  const char* failure;  // SQLSTATE, "" when stored
  const char* stored;
};

TEST_F(EmitentSettings, AnExportKeyMustBeAPublicKeyBlobInHexadecimalText) {
  // Accepted keys are trimmed and upper-cased, so " 0602000000a40000 " is stored as
  // "0602000000A40000"; an empty key stores NULL; a key starting with 07, an odd length or non-hex
  // text are refused.
  const KeyCase cases[] = {
      {"0602000000A40000", "", "0602000000A40000"},
      {" 0602000000a40000 ", "", "0602000000A40000"},
      {"", "", "<none>"},
      {"0702000000A40000", "22023", ""},
      {"06020", "22023", ""},
      {"not a key", "22023", ""},
  };
  for (const auto& c : cases) {
    std::string message;
    const std::string call = std::string("select jvr_utils__upd_emitent_export_key(9801, '") + c.key + "')";
    EXPECT_EQ(FailureState(*admin_, call, &message), c.failure) << c.key << ": " << message;
    // A refused key is only checked for its message, with no read-back; an accepted one is run
    // again through Execute before the view is read.
    if (*c.failure) {
      EXPECT_EQ(message, "SQLSTATE 22023: The export key of emitent 9801 is not a public-key blob in hexadecimal text");
      continue;
    }
    (void)admin_->Execute(call);
    EXPECT_EQ(FirstValue(*admin_,
                         "select coalesce(export_key_data, '<none>') from v_jvr_emitent_params "
                         "where emitent_id = 9801"),
              c.stored)
        << c.key;
  }
}

TEST_F(EmitentSettings, EncryptionFlagsAreZeroOrOne) {
  // Wraps the package call for kEmitentA so each case passes only the two flags as int64 values.
  const auto crypt = [this](std::int64_t import, std::int64_t exportFlag) {
    (void)admin_->Call("JVR_UTILS.UPD_EMITENT_PARAM_CRYPT", db::Params{{"P_EMITENT_ID", std::int64_t{kEmitentA}},
                                                                       {"P_USE_IMPORT_CRYPT", import},
                                                                       {"P_USE_EXPORT_CRYPT", exportFlag}});
  };
  crypt(1, 0);
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('|', use_import_crypt, use_export_crypt) from v_jvr_emitent_params "
                       "where emitent_id = 9801"),
            "1|0");
  // A flag of 2 must throw a DbError with SQLSTATE 22023; reaching ADD_FAILURE means it was
  // stored.
  try {
    crypt(2, 0);
    ADD_FAILURE() << "flag 2 was stored";
  } catch (const db::DbError& e) {
    EXPECT_EQ(std::string(e.what()), "SQLSTATE 22023: the import encryption must be 0 or 1, not 2");
  }
  try {
    (void)admin_->Call("JVR_UTILS.UPD_EMITENT_PARAM_CRYPT", db::Params{{"P_EMITENT_ID", std::int64_t{9899}},
                                                                       {"P_USE_IMPORT_CRYPT", std::int64_t{0}},
                                                                       {"P_USE_EXPORT_CRYPT", std::int64_t{0}}});
    ADD_FAILURE() << "an unknown emitent was accepted";
  } catch (const db::DbError& e) {
    // An unknown emitent, 9899, surfaces as ORA code 1403, no data found.
    EXPECT_EQ(e.oraCode(), 1403);
  }
}

TEST_F(EmitentSettings, TheDiscountClickTurnsTheShownFlagOverAndVisibilityTakesTheValue) {
  const auto row = [this] {
    return FirstValue(*admin_,
                      "select concat_ws('|', hide_discont, isvisible) from "
                      "jvr_utils__get_selected_emitent(1, null) where emitent_id_web = 9801");
  };
  EXPECT_EQ(row(), "0|1");
  (void)admin_->Call("JVR_UTILS.SET_EMITENT_HIDE_DISCONT",
                     db::Params{{"P_EMITENT_ID", std::int64_t{kEmitentA}}, {"P_HIDE_DISCONT", std::int64_t{0}}});
  // Passing 0 for the discount turns the shown flag over from 0 to 1, so the value given is not
  // the value stored; visibility instead stores P_VALUE as given, and 2 is refused.
  EXPECT_EQ(row(), "1|1");
  (void)admin_->Call("JVR_UTILS.SET_POS_VISIBLE",
                     db::Params{{"P_EMITENT_ID", std::int64_t{kEmitentA}}, {"P_VALUE", std::int64_t{0}}});
  EXPECT_EQ(row(), "1|0");
  EXPECT_EQ(FailureState(*admin_, "select jvr_utils__set_pos_visible(9801, 2)"), "22023");
}

TEST_F(EmitentSettings, TheWebLanguageAndItsTexts) {
  const std::string before = OwnerValue("select param_val from jvr_exchange_params where param_name = 'LANG_ID'");
  (void)admin_->Call("JVR_UTILS.CHANGE_CURRENT_LANG", db::Params{{"P_ID_LANG", std::int64_t{9}}});
  // Making language 9 current clears the flag of 25; an unknown language, 77, is refused with
  // P0002.
  EXPECT_EQ(FirstValue(*admin_, "select string_agg(lng_id || ':' || is_current, ',' order by lng_id) from v_jvr_langs"),
            "9:1,25:0");
  EXPECT_EQ(FailureState(*admin_, "select jvr_utils__change_current_lang(77)"), "P0002");
  EXPECT_EQ(FirstValue(*admin_, "select jvr_utils__trans_text('Смена пароля', 9, 1)"), "Password change");
  // An unknown text comes back unchanged when the third argument is 1 and as NULL when it is 0.
  EXPECT_EQ(FirstValue(*admin_, "select jvr_utils__trans_text('Unknown text', 9, 1)"), "Unknown text");
  EXPECT_EQ(FirstValue(*admin_, "select coalesce(jvr_utils__trans_text('Unknown text', 9, 0), '<none>')"), "<none>");
  EXPECT_EQ(
      FirstValue(*admin_, "select jvr_utils__get_web_visit_journal_comment(5, null, null, 'Diesel', 150.5, 42, 9)"),
      "Recharge request No. 42: Diesel, 150.50");
  // Kind 5 builds the recharge request text from the number 42 and the amount; kind 1 with NULL
  // inputs yields NULL.
  EXPECT_EQ(FirstValue(*admin_,
                       "select coalesce(jvr_utils__get_web_visit_journal_comment(1, null, null, null, null, "
                       "null, 9), '<none>')"),
            "<none>");
  // In Russian an amount reads as the program's lists write numbers; in English as before.
  struct AmountCase {
    const char* amount;
    int lang;
    const char* comment;
  } amounts[] = {{"150.5", 9, "Recharge request No. 42: Diesel, 150.50"},
                 {"15000", 9, "Recharge request No. 42: Diesel, 15000.00"},
                 {"300", 25, "Заявка № 42 на пополнение: Diesel, 300,00"},
                 {"15000", 25, "Заявка № 42 на пополнение: Diesel, 15\u00A0000,00"},
                 {"1234567.891", 25, "Заявка № 42 на пополнение: Diesel, 1\u00A0234\u00A0567,89"},
                 {"-0.5", 25, "Заявка № 42 на пополнение: Diesel, -0,50"}};
  // Language 25 writes a decimal comma and groups thousands with a no-break space, rounding to two
  // places: 1234567.891 becomes "1 234 567,89"; language 9 writes 15000 as "15000.00".
  for (const AmountCase& c : amounts) {
    EXPECT_EQ(FirstValue(*admin_, "select jvr_utils__get_web_visit_journal_comment(5, null, null, 'Diesel', " +
                                      std::string(c.amount) + ", 42, " + std::to_string(c.lang) + ")"),
              c.comment)
        << c.amount << " " << c.lang;
  }
  // An empty saved value is taken as a missing parameter, so the row is deleted rather than
  // updated.
  if (before.empty()) {
    OwnerExecute("delete from jvr_exchange_params where param_name = 'LANG_ID'");
  } else {
    OwnerExecute("update jvr_exchange_params set param_val = :v where param_name = 'LANG_ID'",
                 db::Params{{"v", before}});
  }
}

}  // namespace
}  // namespace jvr::webdb::test

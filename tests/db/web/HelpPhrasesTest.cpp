#include <string>
#include <utility>

#include "platform/text/UnicodeEscapes.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

// Help items, phrases and web names, written as the administrator. The fixture adds a shipped help
// item (9801), a term (9801), a scheme (5 of type 98) and a transaction group.
class HelpPhrases : public WebAdminDb {
 protected:
  void SetUp() override {
    WebAdminDb::SetUp();
    OwnerExecute(R"(
INSERT INTO jvr_web_help (jvr_help_id, jvr_help_lang_id, jvr_help_name, jvr_help_desc, jvr_help_type)
VALUES (9801, 25, 'Shipped item', 'Shipped text', '101');
INSERT INTO jvr_web_term (term_id, term_shortname) VALUES (9801, 'Test term');
INSERT INTO jvr_web_schema (schema_number, schema_type, schema_shortname) VALUES (5, 98, 'Test scheme');
INSERT INTO jvr_web_trntype_group (group_id, group_name) VALUES (9801, 'Test group');
INSERT INTO jvr_web_feedback_type (type_id, type_name) VALUES (9801, 'Test feedback type');)");
    admin_ = Open(WebLogin::Admin);
  }
  void TearDown() override {
    OwnerExecute(R"(
DELETE FROM jvr_web_help WHERE jvr_help_id = 9801 OR jvr_help_name LIKE 'Test added%';
DELETE FROM jvr_web_term WHERE term_id = 9801;
DELETE FROM jvr_web_schema WHERE schema_type = 98;
DELETE FROM jvr_web_trntype_group WHERE group_id = 9801;
DELETE FROM jvr_web_feedback_type WHERE type_id = 9801;
DELETE FROM jvr_web_phrase WHERE (type_id = 1 AND id = 9801) OR (type_id = 2 AND id / 100 = 98)
                              OR (type_id IN (3, 4) AND id = 9801);)");
    WebAdminDb::TearDown();
  }
  std::unique_ptr<db::Session> admin_;
};

struct HelpCase {
  const char* name;
  std::string call;
  const char* refusal;  // "" when it passes
};

struct TranslatorCase {
  const char* name;
  WebLogin login;
  bool proven;        // the regional administrators' login with manager A signed in
  const char* group;  // the refusal of a group's translation, "" when it is written
  const char* feedbackType;
};

// The groups' translations are the administrator's and the operator's; the feedback types belong
// to the portal settings, which only the administrator is shown. A refusal changes nothing.
TEST_F(HelpPhrases, EachLoginTranslatesOnlyWhatItsWindowsShow) {
  const char* const noRoutine = "SQLSTATE 42501: permission denied for function jvr_utils__upd_phrase_translation";
  const TranslatorCase cases[] = {
      {"administrator", WebLogin::Admin, false, "", ""},
      {"operator", WebLogin::Operator, false, "",
       "SQLSTATE 42501: The login \"jvr_operator\" may not translate the feedback types"},
      {"regional administrators, nobody signed in", WebLogin::Manager, false, noRoutine, noRoutine},
      {"regional administrators, manager A signed in", WebLogin::Manager, true, noRoutine, noRoutine},
      {"services", WebLogin::Exchange, false, noRoutine, noRoutine},
      {"portal", WebLogin::Portal, false, noRoutine, noRoutine},
  };
  for (const auto& c : cases) {
    auto session = c.proven ? OpenManager(kManagerA, kPasswordA) : Open(c.login);
    for (const auto& [type, refusal] : {std::pair{3, c.group}, std::pair{4, c.feedbackType}}) {
      const std::string phrase = "select phrase from jvr_web_phrase where type_id = " + std::to_string(type) +
                                 " and id = 9801 and lang_id = 9";
      OwnerExecute("insert into jvr_web_phrase (type_id, id, lang_id, phrase) values (" + std::to_string(type) +
                   ", 9801, 9, 'Before') on conflict (type_id, id, lang_id) do update set phrase = 'Before'");
      const std::string call =
          "select jvr_utils__upd_phrase_translation(9801, 9, " + std::to_string(type) + ", 'Written')";
      std::string message;
      const std::string state = FailureState(*session, call, &message);
      EXPECT_EQ(state, *refusal ? "42501" : "") << c.name << ", type " << type;
      if (*refusal) {
        EXPECT_EQ(message, refusal) << c.name << ", type " << type;
      } else {
        (void)session->Execute(call);
      }
      EXPECT_EQ(OwnerValue(phrase), *refusal ? "Before" : "Written") << c.name << ", type " << type;
    }
  }
}

// Items up to 9999 are the portal's own: their description may change, their name and modules not,
// and they are never deleted; an item added by an administrator gets an id from 10000 and may be
// changed and deleted whole.
TEST_F(HelpPhrases, ThePortalsOwnHelpItemsKeepTheirNameAndModulesAndAreNeverDeleted) {
  const std::string added = FirstValue(*admin_, "select jvr_utils__ins_help_type('Test added', 'Text', '010', 25)");
  ASSERT_GE(std::stoi(added), 10000);
  const HelpCase cases[] = {
      {"shipped description", "select jvr_utils__upd_help_type(9801, 'Shipped item', 'New text', '101', 25)", ""},
      {"shipped name", "select jvr_utils__upd_help_type(9801, 'Renamed', 'Shipped text', '101', 25)",
       "SQLSTATE 22023: The name and the modules of the portal's help item 9801 stay as shipped"},
      {"shipped modules", "select jvr_utils__upd_help_type(9801, 'Shipped item', 'Shipped text', '111', 25)",
       "SQLSTATE 22023: The name and the modules of the portal's help item 9801 stay as shipped"},
      {"shipped deleted", "select jvr_utils__del_help_type(9801)",
       "SQLSTATE 22023: The portal's help item 9801 is never deleted"},
      {"border item deleted", "select jvr_utils__del_help_type(9999)",
       "SQLSTATE 22023: The portal's help item 9999 is never deleted"},
      {"added renamed", "select jvr_utils__upd_help_type(" + added + ", 'Test added 2', 'Text', '001', 25)", ""},
      {"no module", "select jvr_utils__ins_help_type('Test added 3', 'Text', '000', 25)",
       "SQLSTATE 22023: the modules of a help item must be three of 0 and 1 with one 1 at least, not \"000\""},
      {"blank name", "select jvr_utils__ins_help_type('  ', 'Text', '100', 25)",
       "ORA-01400: the name of a help item is empty"},
  };
  for (const auto& c : cases) {
    std::string message;
    const std::string state = FailureState(*admin_, c.call, &message);
    EXPECT_EQ(state.empty() ? "" : message, c.refusal) << c.name;
    if (state.empty()) (void)admin_->Execute(c.call);
  }
  EXPECT_EQ(FirstValue(*admin_,
                       "select jvr_help_name || '/' || jvr_help_desc || '/' || jvr_help_type from v_jvr_help "
                       "where jvr_help_id = 9801"),
            "Shipped item/New text/101");
  EXPECT_EQ(
      FirstValue(*admin_, "select jvr_help_name || '/' || jvr_help_type from v_jvr_help where jvr_help_id = " + added),
      "Test added 2/001");
  (void)admin_->Execute("select jvr_utils__del_help_type(" + added + ")");
  EXPECT_EQ(FirstValue(*admin_, "select count(*) from v_jvr_help where jvr_help_id = " + added), "0");
}

// The database reads a stored text's escapes as the programs do (as UTF-8 bytes, since the
// database's own encoding cannot hold every character).
TEST_F(HelpPhrases, TheDatabaseReadsEscapesAsThePrograms) {
  const char* const texts[] = {
      "Plain text",
      "Справка",
      "\\u00e9t\\u00E9",
      "Sh\\u0069pped",
      "\\u0421правка",
      "\\uD83D\\uDE00",
      "\\ud83d\\ude00",
      "\\uD83Dx",
      "\\uDE00 alone",
      "\\uD83D\\u0041",
      "\\uZZZZ end",
      "\\u$41 dollar",
      "short at the end \\u41",
      "\\u",
      "C:\\users \\u005Cu",
  };
  for (const char* text : texts) {
    const std::string decoded = jvr::text::DecodeUnicodeEscapes(text);
    std::string hex;
    for (const unsigned char byte : decoded) {
      static constexpr char kDigits[] = "0123456789abcdef";
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 0xF];
    }
    // In the statement's text: a bound text would be sent escaped once more.
    EXPECT_EQ(OwnerValue("select encode(jvr_utils__decode_escapes('" + std::string(text) + "'), 'hex')"), hex) << text;
  }
}

// A shipped item's name is compared as read, not as stored: a name stored in another escaped form
// than the window sends (lower-case hex, an escaped letter that needed none) takes a description
// edit and keeps its stored form; another name is still refused.
TEST_F(HelpPhrases, AShippedNameStoredInAnotherEscapedFormTakesADescriptionEdit) {
  struct Case {
    const char* stored;
    const char* sent;  // in the encoder's form, as the window sends it
    bool taken;
  };
  const Case cases[] = {
      {"Help \\u00e9t\\u00e9", "Help \\u00E9t\\u00E9", true},
      {"Sh\\u0069pped item", "Shipped item", true},
      {"\\u0421правка", "Справка", true},
      {"Smile \\ud83d\\ude00", "Smile \\uD83D\\uDE00", true},
      {"Help \\u00e9", "Help \\u00E8", false},
  };
  for (const auto& c : cases) {
    OwnerExecute("update jvr_web_help set jvr_help_name = '" + std::string(c.stored) +
                 "', jvr_help_desc = 'Shipped text' where jvr_help_id = 9801");
    std::string message;
    const std::string call =
        std::string("select jvr_utils__upd_help_type(9801, '") + c.sent + "', 'New text', '101', 25)";
    EXPECT_EQ(FailureState(*admin_, call, &message), c.taken ? "" : "22023") << c.stored;
    if (c.taken) {
      (void)admin_->Execute(call);
    } else {
      EXPECT_EQ(message, "SQLSTATE 22023: The name and the modules of the portal's help item 9801 stay as shipped");
    }
    EXPECT_EQ(OwnerValue("select jvr_help_name || '/' || jvr_help_desc from jvr_web_help where jvr_help_id = 9801"),
              std::string(c.stored) + (c.taken ? "/New text" : "/Shipped text"))
        << c.stored;
  }
}

// A scheme's phrase id is its type x 100 + its number: a number from 100 on would write another
// scheme's phrase and is refused.
TEST_F(HelpPhrases, SchemeNumbersFromAHundredAreRefused) {
  (void)admin_->Execute("select jvr_utils__upd_jvr_schema_for_web(5, 98, 'Web scheme', 9)");
  EXPECT_EQ(FirstValue(*admin_, "select phrase from v_jvr_phrases where type_id = 2 and id = 9805 and lang_id = 9"),
            "Web scheme");
  for (const int number : {100, 105, -1}) {
    std::string message;
    EXPECT_EQ(
        FailureState(*admin_, "select jvr_utils__upd_jvr_schema_for_web(" + std::to_string(number) + ", 97, 'X', 9)",
                     &message),
        "22023")
        << number;
    EXPECT_EQ(message, "SQLSTATE 22023: scheme number " + std::to_string(number) + " lies outside 0 to 99");
  }
  EXPECT_EQ(FirstValue(*admin_, "select count(*) from v_jvr_phrases where type_id = 2 and id = 9805"), "1");
}

// A translation is made for one language, changed in place, and removed by an empty text; only
// groups and feedback types are translated here.
TEST_F(HelpPhrases, ATranslationIsInsertedThenUpdatedForItsLanguageOnly) {
  const std::string phrase =
      "select string_agg(lang_id || '=' || phrase, ',' order by lang_id) from v_jvr_phrases "
      "where type_id = 3 and id = 9801";
  EXPECT_EQ(FirstValue(*admin_, phrase), "");
  // The translation window lists every language, with an empty translation where there is none.
  const std::string window =
      "select string_agg(l.lng_id || ':' || coalesce(p.phrase, ''), ',' order by l.lng_id) "
      "from v_jvr_langs l left join v_jvr_phrases p on p.lang_id = l.lng_id and p.type_id = 3 "
      "and p.id = 9801 where l.lng_id in (9, 25) and l.lng_lang_name_trans is not null";
  EXPECT_EQ(FirstValue(*admin_, window), "9:,25:");
  (void)admin_->Execute("select jvr_utils__upd_phrase_translation(9801, 9, 3, 'Test group \\u00E9')");
  EXPECT_EQ(FirstValue(*admin_, window), "9:Test group \\u00E9,25:");
  EXPECT_EQ(FirstValue(*admin_, phrase), "9=Test group \\u00E9");
  (void)admin_->Execute("select jvr_utils__upd_phrase_translation(9801, 9, 3, 'Test group 2')");
  (void)admin_->Execute("select jvr_utils__upd_phrase_translation(9801, 25, 3, 'Тестовая группа')");
  EXPECT_EQ(FirstValue(*admin_, phrase), "9=Test group 2,25=Тестовая группа");
  (void)admin_->Execute("select jvr_utils__upd_phrase_translation(9801, 9, 3, '')");
  EXPECT_EQ(FirstValue(*admin_, phrase), "25=Тестовая группа");
  (void)admin_->Execute("select jvr_utils__upd_jvr_terms_for_web(9801, 'Web term', 9)");
  EXPECT_EQ(FirstValue(*admin_, "select phrase from v_jvr_phrases where type_id = 1 and id = 9801 and lang_id = 9"),
            "Web term");
  struct Refusal {
    const char* call;
    const char* message;
  };
  const Refusal refusals[] = {
      {"select jvr_utils__upd_phrase_translation(9801, 9, 1, 'X')",
       "SQLSTATE 22023: phrases of type 1 are not translated here"},
      {"select jvr_utils__upd_phrase_translation(9899, 9, 3, 'X')", "ORA-01403: transaction group 9899 does not exist"},
      {"select jvr_utils__upd_phrase_translation(9801, 77, 3, 'X')", "ORA-01403: language 77 does not exist"},
  };
  for (const auto& r : refusals) {
    std::string message;
    EXPECT_NE(FailureState(*admin_, r.call, &message), "") << r.call;
    EXPECT_EQ(message, r.message) << r.call;
  }
}

}  // namespace
}  // namespace jvr::webdb::test

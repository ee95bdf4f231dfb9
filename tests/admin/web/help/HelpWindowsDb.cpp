/*
 * Seeds the help windows' test rows through the owner session before each test and removes them
 * after it. It also pins the portal's LANG_ID parameter to 25 for the test and puts back the value
 * that was there before, or removes the parameter if there was none. SetUp fills the tables before
 * calling ConnectedAdmin::SetUp, so the base setup already finds the rows and language 25.
 * TearDown lets go of dm_ first and only then deletes. ConnectedAs gives each extra login a data
 * module with its own ini file, and TypeInNextEditString scripts an answer to the one-line text
 * dialog.
 */
#include "tests/admin/web/help/HelpWindowsDb.h"

#include <QLineEdit>

namespace jvr::webadmin::test {

void HelpWindowsDb::SetUp() {
  // The leading DELETE clears rows left by an earlier run, and ON CONFLICT DO NOTHING keeps shared
  // rows that already exist. The type 2 phrase rows are matched by id / 100 = 98, which covers
  // 9800 to 9899, every phrase id of a type 98 scheme, such as 98 * 100 + 5 = 9805. Scheme 6 gets
  // only a language 25 phrase.
  OwnerSession()->ExecuteScript(R"(
DELETE FROM jvr_web_help WHERE jvr_help_id = 9801 OR jvr_help_name LIKE 'Test added%' OR left(jvr_help_name, 6) = '\u20AC';
INSERT INTO jvr_web_help (jvr_help_id, jvr_help_lang_id, jvr_help_name, jvr_help_desc, jvr_help_type)
VALUES (9801, 25, 'Shipped item \u00E9', 'Shipped text', '101');
INSERT INTO jvr_web_term (term_id, term_shortname) VALUES (9801, 'Test term') ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_schema (schema_number, schema_type, schema_shortname)
VALUES (5, 98, 'Test scheme 5'), (6, 98, 'Test scheme 6') ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_trntype_group (group_id, group_name) VALUES (9801, 'Test group') ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_feedback_type (type_id, type_name) VALUES (9801, 'Test type') ON CONFLICT DO NOTHING;
DELETE FROM jvr_web_phrase WHERE (type_id IN (1, 3, 4) AND id = 9801) OR (type_id = 2 AND id / 100 = 98);
INSERT INTO jvr_web_phrase (type_id, id, lang_id, phrase) VALUES
  (1, 9801, 25, 'Термин'), (1, 9801, 9, 'Term'), (2, 9805, 25, 'Схема 5'), (2, 9805, 9, 'Scheme 5'),
  (2, 9806, 25, 'Схема 6');)");
  // Both reads run before the upsert below, so TearDown knows whether to restore the old value or
  // delete the row.
  hadLanguage_ = OwnerValue("select count(*) from jvr_exchange_params where param_name = 'LANG_ID'") == "1";
  savedLanguage_ = OwnerValue("select param_val from jvr_exchange_params where param_name = 'LANG_ID'");
  OwnerExecute(
      "INSERT INTO jvr_exchange_params (param_name, param_val) VALUES ('LANG_ID', '25') "
      "ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val");
  // Called last, so whatever the base setup loads already sees the seeded rows and LANG_ID 25.
  ConnectedAdmin::SetUp();
}

void HelpWindowsDb::TearDown() {
  // The data module is released before the owner script deletes the rows it was showing.
  dm_.reset();
  OwnerSession()->ExecuteScript(R"(
DELETE FROM jvr_web_help WHERE jvr_help_id = 9801 OR jvr_help_name LIKE 'Test added%' OR left(jvr_help_name, 6) = '\u20AC';
DELETE FROM jvr_web_term WHERE term_id = 9801;
DELETE FROM jvr_web_schema WHERE schema_type = 98;
DELETE FROM jvr_web_trntype_group WHERE group_id = 9801;
DELETE FROM jvr_web_feedback_type WHERE type_id = 9801;
DELETE FROM jvr_web_phrase WHERE (type_id IN (1, 3, 4) AND id = 9801) OR (type_id = 2 AND id / 100 = 98);)");
  // hadLanguage_ decides the way back: a parameter that existed gets its saved value again, and
  // one that did not is removed.
  if (hadLanguage_) {
    OwnerExecute("UPDATE jvr_exchange_params SET param_val = :v WHERE param_name = 'LANG_ID'", {{"v", savedLanguage_}});
  } else {
    OwnerExecute("DELETE FROM jvr_exchange_params WHERE param_name = 'LANG_ID'");
  }
}

std::unique_ptr<TdmMain> HelpWindowsDb::ConnectedAs(WebLogin login) {
  // The counter gives every extra module its own ini file, for example JVRAdmin1.ini and then
  // JVRAdmin2.ini, so two logins never share one file.
  auto dm = std::make_unique<TdmMain>(otherDir_ / ("JVRAdmin" + std::to_string(++others_) + ".ini"));
  dm->SetActiveScheme(TestSchema());
  dm->ActiveScheme = TestSchema();
  dm->Connect(LoginParams(login));
  return dm;
}

void HelpWindowsDb::TypeInNextEditString(const QString& text) {
  // The step returns 0 when the dialog has no edName field, which closes it as not confirmed.
  // Otherwise it types the text and returns 1.
  modals_.steps.push_back([text](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), "fmEditString");
    auto* edit = dialog.findChild<QLineEdit*>("edName");
    if (!edit) return 0;
    edit->setText(text);
    return 1;
  });
}

QString Repeated(const QString& character, int count) { return character.repeated(count); }

}  // namespace jvr::webadmin::test

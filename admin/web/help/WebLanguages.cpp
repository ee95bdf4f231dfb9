/*
 * Turns the rows of a languages query into WebLanguage values and loads them into a combo box. A
 * window makes its query with MakeWebLanguagesQuery, reads it with WebLanguagesOf once it is open,
 * fills its box with FillWebLanguageBox and later reads the choice back with SelectedWebLanguage.
 * The box and StartingWebLanguage agree on the first language marked default.
 */
#include "admin/web/help/WebLanguages.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "ComUnits/data/DataSet.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

std::vector<WebLanguage> WebLanguagesOf(const data::DataSet& langs) {
  std::vector<WebLanguage> languages;
  // A closed query gives an empty list without reading any field.
  if (!langs.IsActive()) return languages;
  const int id = langs.FieldIndex("LNG_ID");
  const int name = langs.FieldIndex("LNG_LANG_NAME_TRANS");
  // When the query has no IS_DEFAULT column the index is negative and no language counts as
  // default.
  const int isDefault = langs.FieldIndex("IS_DEFAULT");
  for (int row = 0; row < langs.RecordCount(); ++row) {
    // The name is taken as raw text and then decoded from its escapes.
    languages.push_back({langs.Value(row, id).toInt(), text::DecodeUnicodeEscapes(langs.RawText(row, name)),
                         isDefault >= 0 && langs.Value(row, isDefault).toInt() == 1});
  }
  return languages;
}

int StartingWebLanguage(const std::vector<WebLanguage>& languages) {
  for (const WebLanguage& language : languages) {
    if (language.isDefault) return language.id;
  }
  return 0;
}

data::DataSet* MakeWebLanguagesQuery(QObject* owner) {
  auto* langs = new data::DataSet(owner);
  langs->setObjectName("oqLangs");
  langs->SetSql("SELECT * FROM &shema.v_jvr_langs\n&ORDER &FIELD");
  langs->SetMacro("shema", "JVR");
  langs->SetMacro("ORDER", "ORDER BY");
  langs->SetMacro("FIELD", "lng_id");
  langs->SetKeyFields("LNG_ID");
  return langs;
}

int FillWebLanguageBox(QComboBox& box, const std::vector<WebLanguage>& languages) {
  // The blocker keeps clear, addItem and setCurrentIndex from emitting change signals until it
  // goes out of scope.
  const QSignalBlocker quiet(box);
  box.clear();
  int selected = -1;
  for (const WebLanguage& language : languages) {
    // Only the first default language is selected, the same one StartingWebLanguage answers. With
    // none marked, selected stays -1 and the box ends with no current item.
    if (language.isDefault && selected < 0) selected = box.count();
    box.addItem(QString::fromStdString(language.name), language.id);
  }
  box.setCurrentIndex(selected);
  return StartingWebLanguage(languages);
}

// With no current item currentData would be invalid, so 0 is answered instead.
int SelectedWebLanguage(const QComboBox& box) { return box.currentIndex() < 0 ? 0 : box.currentData().toInt(); }

}  // namespace jvr::webadmin

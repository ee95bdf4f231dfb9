#pragma once

#include <string>
#include <vector>

class QComboBox;
class QObject;

namespace jvr::data {
class DataSet;
}

namespace jvr::webadmin {

// One of the portal's languages as the language boxes of the help, schemes and terms windows show it.
struct WebLanguage {
  int id = 0;
  std::string name;  // decoded
  bool isDefault = false;
};

// The rows of an open v_jvr_langs query: LNG_ID, the decoded LNG_LANG_NAME_TRANS, IS_DEFAULT = 1.
[[nodiscard]] std::vector<WebLanguage> WebLanguagesOf(const data::DataSet& langs);
// The language a window starts with: the default one, 0 when none is marked so.
[[nodiscard]] int StartingWebLanguage(const std::vector<WebLanguage>& languages);

// A window's own query of the portal's languages ("SELECT * FROM &shema.v_jvr_langs", by lng_id).
[[nodiscard]] data::DataSet* MakeWebLanguagesQuery(QObject* owner);

// Fills the box with the languages (each item's data is its id) and selects the default one (no item
// when none is); answers the starting language. Emits no change of the selection.
int FillWebLanguageBox(QComboBox& box, const std::vector<WebLanguage>& languages);
// The id of the box's selected item, 0 when none is.
[[nodiscard]] int SelectedWebLanguage(const QComboBox& box);

}  // namespace jvr::webadmin

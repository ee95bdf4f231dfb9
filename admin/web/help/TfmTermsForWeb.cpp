/*
 * Sets up the web-names window for terms. Its query lists each term's short name in the program
 * language with its web name in the chosen web language. StoreName writes the current row's name
 * through UpdateTermForWeb, and names may be up to 255 characters long.
 */
#include "admin/web/help/TfmTermsForWeb.h"

#include <QCheckBox>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/help/HelpCalls.h"

namespace jvr::webadmin {

using comunits::Q;

TfmTermsForWeb::TfmTermsForWeb(QWidget* owner, const QString& schema, db::Session* session, int programLanguage)
    : TfmWebNames(owner, schema, session, programLanguage) {
  setObjectName("fmTermsForWeb");
  // A term's phrase is found directly by its term id with type_id 1, the value of
  // PhraseType::Term; terms with no phrase in the web language are not listed.
  OraQuery1->SetSql(
      "SELECT v.term_id,\n"
      "       &shema.jvr_utils__trans_text_default(v.term_shortname, CAST(:plangId AS integer), 1) AS term_shortname,\n"
      "       p.phrase AS term_name\n"
      "  FROM &shema.v_jvr_terms_for_web v, &shema.v_jvr_phrases p\n"
      " WHERE p.id = v.term_id AND p.type_id = 1 AND p.lang_id = CAST(:pWebLangId AS integer)\n"
      "&ORDER &FIELD");
  OraQuery1->SetMacro("FIELD", "term_id");
  OraQuery1->SetKeyFields("TERM_ID");
  OraQuery1->AddDecodedField("TERM_SHORTNAME");
  OraQuery1->AddDecodedField("TERM_NAME");
}

void TfmTermsForWeb::SetTexts() {
  // The base texts are set first, and the exclusions below follow them.
  TfmWebNames::SetTexts();
  // Its caption, its check box and its grid keep the program's words.
  ExcludeSelfFromLang();
  ExcludeFromLang(chkUseInWeb);
  ExcludeFromLang(dbgNames);
}

const std::string& TfmTermsForWeb::Caption() const { return vrstrTermsForWeb; }
// The edit caption reuses the window caption's text, which also heads the short-name column.
const std::string& TfmTermsForWeb::EditCaption() const { return vrstrTermsForWeb; }
int TfmTermsForWeb::NameLength() const { return kTermNameLength; }

void TfmTermsForWeb::SetColumns() {
  comunits::ApplyColumnTable(
      *OraQuery1, {{.field = "TERM_ID", .hidden = true},
                   {.field = "TERM_SHORTNAME", .hidden = true},
                   {.field = "TERM_NAME", .hidden = true},
                   {.field = "TERM_SHORTNAME_ANSI", .text = Q(vrstrTermsForWeb), .width = 24},
                   {.field = "TERM_NAME_ANSI", .text = Q(vrstrSFWNameForWeb), .width = 36, .stretch = true}});
}

void TfmTermsForWeb::StoreName(const std::string& name) {
  // TERM_ID is read from the current row, so the grid must be on the row being edited.
  UpdateTermForWeb(*GetSession(), OraQuery1->FieldValue("TERM_ID").toInt(), name, WebLanguage());
}

}  // namespace jvr::webadmin

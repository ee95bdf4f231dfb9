/*
 * Sets up the web-names window for service schemes. Its query lists each scheme's short name in
 * the program language with its web name in the chosen web language. StoreName writes the current
 * row's name through UpdateSchemeForWeb, and the overrides supply the captions, the key fields,
 * the name field and the 50-character length.
 */
#include "admin/web/help/TfmSchemesForWeb.h"

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/grid/ColumnTable.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/help/HelpCalls.h"

namespace jvr::webadmin {

using comunits::Q;

TfmSchemesForWeb::TfmSchemesForWeb(QWidget* owner, const QString& schema, db::Session* session, int programLanguage)
    : TfmWebNames(owner, schema, session, programLanguage) {
  setObjectName("fmSchemesForWeb");
  // The phrase joins on schema_type*100+schema_number with type_id 2, the value of
  // PhraseType::Scheme, so the inner join drops schemes that have no phrase in the web language;
  // &FIELD is filled below with the sort columns.
  OraQuery1->SetSql(
      "SELECT v.schema_number,\n"
      "       &shema.jvr_utils__trans_text_default(v.schema_shortname, CAST(:plangId AS integer), 1) AS "
      "schema_shortname,\n"
      "       v.schema_type, p.phrase AS schema_name\n"
      "  FROM &shema.v_jvr_schema_for_web v, &shema.v_jvr_phrases p\n"
      " WHERE p.id = v.schema_type * 100 + v.schema_number AND p.type_id = 2\n"
      "   AND p.lang_id = CAST(:pWebLangId AS integer)\n"
      "&ORDER &FIELD");
  OraQuery1->SetMacro("FIELD", "schema_number, schema_type");
  // Number and type together form the row key, the same pair that the phrase id and StoreName use.
  OraQuery1->SetKeyFields("SCHEMA_NUMBER;SCHEMA_TYPE");
  OraQuery1->AddDecodedField("SCHEMA_SHORTNAME");
  OraQuery1->AddDecodedField("SCHEMA_NAME");
}

const std::string& TfmSchemesForWeb::Caption() const { return vrstrSchemaforWeb; }
const std::string& TfmSchemesForWeb::EditCaption() const { return vrstrSFWSchema; }
int TfmSchemesForWeb::NameLength() const { return kSchemeNameLength; }

void TfmSchemesForWeb::SetColumns() {
  // The raw columns stay hidden; the grid shows the _ANSI columns, and the name column stretches.
  comunits::ApplyColumnTable(
      *OraQuery1, {{.field = "SCHEMA_NUMBER", .hidden = true},
                   {.field = "SCHEMA_TYPE", .hidden = true},
                   {.field = "SCHEMA_SHORTNAME", .hidden = true},
                   {.field = "SCHEMA_NAME", .hidden = true},
                   {.field = "SCHEMA_SHORTNAME_ANSI", .text = Q(vrstrSFWSchema), .width = 24},
                   {.field = "SCHEMA_NAME_ANSI", .text = Q(vrstrSFWNameForWeb), .width = 36, .stretch = true}});
}

// The current row's number and type are read here, so the grid must be on the edited row when this
// is called.
void TfmSchemesForWeb::StoreName(const std::string& name) {
  UpdateSchemeForWeb(*GetSession(), OraQuery1->FieldValue("SCHEMA_NUMBER").toInt(),
                     OraQuery1->FieldValue("SCHEMA_TYPE").toInt(), name, WebLanguage());
}

}  // namespace jvr::webadmin

/*
 * Lists one phrase's translations. Every language from v_jvr_langs is left-joined to the phrase's
 * text in that language, so a language without a translation still appears as a row with an empty
 * phrase. The phrase type and id are fixed when the window is made, and FormShow opens the list.
 * EditTranslation asks for a new text for the current language row, stores it through
 * UpdatePhraseTranslation and goes back to that language's row.
 */
#include "admin/web/help/TfrmPhraseTranslate.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/EditString.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/help/HelpCalls.h"
#include "admin/web/help/HelpRules.h"
#include "admin/web/help/ListActions.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

using comunits::Q;

TfrmPhraseTranslate::TfrmPhraseTranslate(QWidget* owner, const QString& schema, db::Session* session, PhraseType type,
                                         int phraseId)
    : TfmWebList(owner, schema, session), type_(type), phraseId_(phraseId) {
  setObjectName("frmPhraseTranslate");
  // The phrase conditions sit in the join's ON clause and not in a WHERE clause, so unmatched
  // languages keep their rows. The &-names are macros filled in below.
  OraQuery1->SetSql(
      "SELECT l.lng_id, l.lng_lang_name_trans, p.phrase\n"
      "  FROM &shema.v_jvr_langs l\n"
      "  LEFT JOIN &shema.v_jvr_phrases p\n"
      "    ON p.lang_id = l.lng_id AND p.type_id = CAST(:pTypeId AS integer) AND p.id = CAST(:pPhraseId AS integer)\n"
      "&ORDER &FIELD");
  OraQuery1->SetMacro("ORDER", "ORDER BY");
  // The rows are sorted by language id.
  OraQuery1->SetMacro("FIELD", "lng_id");
  // LNG_ID is the key the list goes back to after a translation is stored.
  OraQuery1->SetKeyFields("LNG_ID");
  OraQuery1->SetParam("pTypeId", std::int64_t{static_cast<int>(type)});
  OraQuery1->SetParam("pPhraseId", std::int64_t{phraseId});
  // Decoded fields are added for the language name and the phrase. SetColumns shows LANG_NAME_ANSI
  // and PHRASE_ANSI and hides the raw fields.
  OraQuery1->AddDecodedField("LNG_LANG_NAME_TRANS", "LANG_NAME_ANSI");
  OraQuery1->AddDecodedField("PHRASE");

  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);
  tbTranslations = new QToolBar(pnlClient);
  tbTranslations->setObjectName("tbTranslations");
  tbTranslations->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  dbnTranslations = new comunits::DBNavigator(tbTranslations);
  dbnTranslations->setObjectName("dbnTranslations");
  dbnTranslations->SetVisibleButtons(comunits::DBNavigator::kBrowseButtons);
  dbnTranslations->SetDataSet(OraQuery1);
  tbTranslations->addWidget(dbnTranslations);
  tbTranslations->addSeparator();
  acEditTranslation =
      comunits::MakeFormAction(this, "acEditTranslation", comunits::GlyphIcon(107), {}, [this] { EditTranslation(); });
  tbTranslations->addAction(acEditTranslation);
  layout->addWidget(tbTranslations);
  dbgTranslations = new comunits::DBGrid(pnlClient);
  dbgTranslations->setObjectName("dbgTranslations");
  dbgTranslations->SetDataSet(OraQuery1);
  layout->addWidget(dbgTranslations, 1);
  comunits::ConnectGuarded(dbgTranslations, &QAbstractItemView::doubleClicked, this,
                           [this](const QModelIndex&) { EditTranslation(); });
  ConnectListActions(*OraQuery1, this, [this] { UpdateActions(); });
  UpdateActions();
  resize(560, 360);
}

void TfrmPhraseTranslate::SetTexts() {
  TfmWebList::SetTexts();
  setWindowTitle(Q(vrstrWebPhraseTranslation));
  dbgTranslations->setToolTip(Q(vrstrWebPhraseTranslation));
  acEditTranslation->setText(Q(vrstrEditTranslation));
  acEditTranslation->setToolTip(Q(vrstrEditTranslation));
  SetColumns();
}

void TfrmPhraseTranslate::SetColumns() {
  comunits::ApplyColumnTable(*OraQuery1,
                             {{.field = "LNG_ID", .hidden = true},
                              {.field = "LNG_LANG_NAME_TRANS", .hidden = true},
                              {.field = "PHRASE", .hidden = true},
                              {.field = "LANG_NAME_ANSI", .text = Q(vrstrLanguage), .width = 18},
                              {.field = "PHRASE_ANSI", .text = Q(vrstrTranslation), .width = 40, .stretch = true}});
}

void TfrmPhraseTranslate::FormShow() {
  TfmWebList::FormShow();
  comunits::Guard(this, [this] { OpenList(); });
}

void TfrmPhraseTranslate::OpenList() {
  // Closing before opening makes the list read again even if it is already open.
  OraQuery1->Close();
  OraQuery1->Open();
  SetColumns();
  UpdateActions();
}

void TfrmPhraseTranslate::UpdateActions() {
  // A language with no translation is still a row, so its translation can be written from here.
  acEditTranslation->setEnabled(OraQuery1->IsActive() && !OraQuery1->IsEmpty());
}

void TfrmPhraseTranslate::EditTranslation() {
  if (!acEditTranslation->isEnabled()) return;
  const int language = OraQuery1->FieldValue("LNG_ID").toInt();
  // A language without a translation gives an empty text to start from.
  std::string text = OraQuery1->FieldValue("PHRASE").toString().toStdString();
  if (comunits::EditStringDialog(vrstrTranslation, kTranslationLength, text, this) != comunits::mrOk) return;
  // The language is taken before the dialog, so the store and the return both go to the row that
  // was edited.
  comunits::StoreAndReturn(*OraQuery1, this, {"LNG_ID", {language}}, [&] {
    // The entered text is decoded from its Unicode escapes before it is stored.
    UpdatePhraseTranslation(*GetSession(), type_, phraseId_, language, text::DecodeUnicodeEscapes(text));
  });
}

}  // namespace jvr::webadmin

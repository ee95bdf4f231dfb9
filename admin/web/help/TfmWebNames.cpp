/*
 * Shows a list of web names in one web language, chosen in a combo box, with a navigator, a grid
 * and a change action. Subclasses supply the caption, the key and name fields, the columns and the
 * store step. The constructor binds the program language into OraQuery1 and builds the controls.
 * FormShow then loads the language list, which fills the box and calls SetWebLanguage. Each
 * language switch remembers the current row's key, refreshes the query with the new language and
 * goes back to that key.
 */
#include "admin/web/help/TfmWebNames.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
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
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/help/ListActions.h"
#include "admin/web/help/WebLanguages.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

using comunits::Q;

TfmWebNames::TfmWebNames(QWidget* owner, const QString& schema, db::Session* session, int programLanguage)
    : TfmWebList(owner, schema, session) {
  OraQuery1->SetParam("plangId", std::int64_t{programLanguage});
  // The web language starts at 0 until LoadLists picks one, and with 0 UpdateActions keeps the
  // change action disabled.
  OraQuery1->SetParam("pWebLangId", std::int64_t{0});
  OraQuery1->SetMacro("ORDER", "ORDER BY");
  oqLangs = MakeWebLanguagesQuery(this);

  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);
  auto* top = new QHBoxLayout;
  lblWebLangs = new QLabel(pnlClient);
  lblWebLangs->setObjectName("lblWebLangs");
  cbWebLangs = new QComboBox(pnlClient);
  cbWebLangs->setObjectName("cbWebLangs");
  cbWebLangs->setMinimumContentsLength(16);
  lblWebLangs->setBuddy(cbWebLangs);
  chkUseInWeb = new QCheckBox(pnlClient);
  chkUseInWeb->setObjectName("chkUseInWeb");
  top->addWidget(lblWebLangs);
  top->addWidget(cbWebLangs);
  top->addSpacing(16);
  top->addWidget(chkUseInWeb);
  top->addStretch(1);
  layout->addLayout(top);

  tbNames = new QToolBar(pnlClient);
  tbNames->setObjectName("tbNames");
  tbNames->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  dbnNames = new comunits::DBNavigator(tbNames);
  dbnNames->setObjectName("dbnNames");
  dbnNames->SetVisibleButtons(comunits::DBNavigator::kBrowseButtons);
  dbnNames->SetDataSet(OraQuery1);
  tbNames->addWidget(dbnNames);
  tbNames->addSeparator();
  acChange = comunits::MakeFormAction(this, "acChange", comunits::GlyphIcon(107), {}, [this] { EditName(); });
  tbNames->addAction(acChange);
  layout->addWidget(tbNames);
  dbgNames = new comunits::DBGrid(pnlClient);
  dbgNames->setObjectName("dbgNames");
  dbgNames->SetDataSet(OraQuery1);
  layout->addWidget(dbgNames, 1);

  comunits::ConnectGuarded(cbWebLangs, &QComboBox::currentIndexChanged, this,
                           [this](int) { SetWebLanguage(SelectedWebLanguage(*cbWebLangs)); });
  comunits::ConnectGuarded(dbgNames, &QAbstractItemView::doubleClicked, this,
                           [this](const QModelIndex&) { EditName(); });
  ConnectListActions(*OraQuery1, this, [this] { UpdateActions(); });
  // This sets the action's state before any list event has fired.
  UpdateActions();
  resize(640, 440);
}

void TfmWebNames::SetTexts() {
  TfmWebList::SetTexts();
  setWindowTitle(Q(Caption()));
  dbgNames->setToolTip(Q(Caption()));
  lblWebLangs->setText(Q(rstrWebLangs));
  chkUseInWeb->setText(Q(vrstrSFWUseInWeb));
  acChange->setText(Q(rstrChange));
  acChange->setToolTip(Q(rstrChange));
  SetColumns();
}

void TfmWebNames::FormShow() {
  TfmWebList::FormShow();
  // The language list is opened only when the window is shown, not in the constructor.
  comunits::Guard(this, [this] { LoadLists(); });
}

void TfmWebNames::LoadLists() {
  // Closing before opening makes the language query read again instead of staying as it was.
  oqLangs->Close();
  oqLangs->Open();
  SetWebLanguage(FillWebLanguageBox(*cbWebLangs, WebLanguagesOf(*oqLangs)));
}

QVariantList TfmWebNames::CurrentKey() const {
  QVariantList key;
  // A closed or empty list gives an empty key, which SetWebLanguage and EditName pass on
  // unchanged.
  if (!OraQuery1->IsActive() || OraQuery1->IsEmpty()) return key;
  // KeyFields may name several fields separated by ';'. "A;B" gives two values in that order, and
  // the terms window's "TERM_ID" gives one.
  for (const QString& field : KeyFields().split(';')) key << OraQuery1->FieldValue(field);
  return key;
}

void TfmWebNames::SetWebLanguage(int id) {
  // The key is taken before the parameter changes, because the refresh moves the query and the old
  // row could not be read afterwards.
  const QVariantList key = CurrentKey();
  webLanguage_ = id;
  OraQuery1->SetParam("pWebLangId", std::int64_t{id});
  OraQuery1->RefreshAt(KeyFields(), key);
  // The subclass's columns are applied again to the refreshed data, and the actions follow the new
  // language.
  SetColumns();
  UpdateActions();
}

void TfmWebNames::UpdateActions() {
  acChange->setEnabled(webLanguage_ != 0 && OraQuery1->IsActive() && !OraQuery1->IsEmpty());
}

void TfmWebNames::EditName() {
  // Double-clicks also come here, so the enabled state is checked again: with no language or no
  // row, no dialog opens.
  if (!acChange->isEnabled()) return;
  const QVariantList key = CurrentKey();
  // The stored name is offered for editing, and NameLength bounds what the dialog accepts.
  std::string name = OraQuery1->FieldValue(NameField()).toString().toStdString();
  if (comunits::EditStringDialog(EditCaption(), NameLength(), name, this) != comunits::mrOk) return;
  // The entered text goes through DecodeUnicodeEscapes before StoreName. The key taken before the
  // dialog is handed to StoreAndReturn with the key fields.
  comunits::StoreAndReturn(*OraQuery1, this, {KeyFields(), key}, [&] { StoreName(text::DecodeUnicodeEscapes(name)); });
}

}  // namespace jvr::webadmin

/*
 * Edits the help items in the data module's oqHelpType for one web language, with a language box,
 * the grid, a read-only description pane and add, edit and delete actions. On the first show,
 * LoadLists opens the language list, fills the box and calls SetWebLanguage, which reopens
 * oqHelpType with the language in its langid macro. Add and edit open TfrmHelpTypeEdit modally,
 * and every change runs through ChangeAndReturnTo, which reads the list again at the resulting id
 * even when the change throws. Opening, closing, scrolling or resetting the list refreshes the
 * action states and the description pane.
 */
#include "admin/web/help/TfrmHelpEdit.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBGridIntObj.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/help/HelpCalls.h"
#include "admin/web/help/TfrmHelpTypeEdit.h"
#include "admin/web/help/WebLanguages.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

using comunits::Q;

namespace {

// Names and descriptions are decoded from their escaped form here, so the list's raw text is never
// shown or edited as it is.
std::string Decoded(const data::DataSet& list, const char* field) {
  return text::DecodeUnicodeEscapes(list.FieldValue(field).toString().toStdString());
}

}  // namespace

TfrmHelpEdit::TfrmHelpEdit(QWidget* owner, TdmMain& dm) : comunits::TfmMainJVR(owner), dm_(dm) {
  setObjectName("frmHelpEdit");
  sbMain->hide();
  // Each made action is added to the main toolbar in call order, so add, edit and delete come
  // before the separator and the base find, sort and filter actions.
  const auto action = [this](const char* name, int glyph, std::function<void()> body) {
    QAction* made = comunits::MakeFormAction(this, name, comunits::GlyphIcon(glyph), {}, std::move(body));
    tbMain->addAction(made);
    return made;
  };
  acAdd = action("acAdd", 106, [this] { AddItem(); });
  acEdit = action("acEdit", 107, [this] { EditItem(); });
  acDelete = action("acDelete", 108, [this] { DeleteItem(); });
  tbMain->addSeparator();
  tbMain->addActions({acFind, acSort, acFilter});
  tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);
  auto* top = new QHBoxLayout;
  lblWebLangs = new QLabel(pnlClient);
  lblWebLangs->setObjectName("lblWebLangs");
  cbWebLangs = new QComboBox(pnlClient);
  cbWebLangs->setObjectName("cbWebLangs");
  cbWebLangs->setMinimumContentsLength(16);
  lblWebLangs->setBuddy(cbWebLangs);
  top->addWidget(lblWebLangs);
  top->addWidget(cbWebLangs);
  top->addStretch(1);
  layout->addLayout(top);
  dbgHelp = new comunits::DBGrid(pnlClient);
  dbgHelp->setObjectName("dbgHelp");
  dbgHelp->SetDataSet(dm_.oqHelpType);
  layout->addWidget(dbgHelp, 3);
  mmDescription = new QPlainTextEdit(pnlClient);
  mmDescription->setObjectName("mmDescription");
  // The pane only shows the current item's description; changes go through the item editor.
  mmDescription->setReadOnly(true);
  mmDescription->setTabChangesFocus(true);
  layout->addWidget(mmDescription, 1);
  layout->addLayout(comunits::ExitRow(*this, pnlClient, btnClose, "btnClose"));

  comunits::ConnectGuarded(cbWebLangs, &QComboBox::currentIndexChanged, this,
                           [this](int) { SetWebLanguage(SelectedWebLanguage(*cbWebLangs)); });
  comunits::ConnectGuarded(dbgHelp, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    // Checking acEdit keeps a double-click on a closed or empty list from opening the editor.
    if (acEdit->isEnabled()) EditItem();
  });
  data::DataSet* list = dm_.oqHelpType;
  // All four list signals run the same refresh, so the actions and the pane follow the current
  // row, including after a reopen or reset.
  for (auto signal : {&data::DataSet::afterOpen, &data::DataSet::afterClose, &data::DataSet::afterScroll,
                      &data::DataSet::rowsReset}) {
    connect(list, signal, this, [this] {
      UpdateActions();
      ShowDescription();
    });
  }
  SetTexts();
  UpdateActions();
  resize(760, 540);
}

void TfrmHelpEdit::FormCreate() {
  comunits::TfmMainJVR::FormCreate();
  // Options are set only when the grid has an interface; with none, the grid keeps its defaults.
  if (comunits::IDBGrid* grid = GridInterface(dbgHelp)) {
    grid->SetOptions(comunits::dgTitles | comunits::dgIndicator | comunits::dgColumnResize | comunits::dgColLines |
                     comunits::dgRowLines | comunits::dgTabs | comunits::dgCancelOnExit | comunits::dgRowSelect);
  }
}

std::unique_ptr<comunits::TGridInterfaced> TfrmHelpEdit::AssignGridInterface(comunits::DBGrid* grid) {
  return std::make_unique<comunits::TTntDBGridIntObj>(grid);
}

void TfrmHelpEdit::SetTexts() {
  setWindowTitle(Q(rstrWebHelpSystem));
  const std::pair<QAction*, const std::string*> texts[] = {
      {acAdd, &rstrAddHelpType}, {acEdit, &rstrEditHelpType}, {acDelete, &rstrDeleteHelpType},
      {acFind, &rstrFind},       {acSort, &rstrSort},         {acFilter, &rstrFilter}};
  for (const auto& [action, text] : texts) {
    action->setText(Q(*text));
    action->setToolTip(Q(*text));
  }
  dbgHelp->setToolTip(Q(rstrWebHelpSystem));
  btnClose->setText(Q(rstrClose));
  lblWebLangs->setText(Q(rstrWebLangs));
  SetColumns();
}

void TfrmHelpEdit::SetColumns() {
  // Only the number, the type text and the ANSI name are shown. The raw fields and the ANSI
  // description are hidden, because the description appears in the pane below.
  comunits::ApplyColumnTable(*dm_.oqHelpType,
                             {{.field = "JVR_HELP_ID", .text = Q(rstrNumber), .width = 7},
                              {.field = "JVR_HELP_LANG_ID", .hidden = true},
                              {.field = "JVR_HELP_NAME", .hidden = true},
                              {.field = "JVR_HELP_DESC", .hidden = true},
                              {.field = "JVR_HELP_TYPE", .hidden = true},
                              {.field = "JVR_HELP_TYPE_STR", .text = Q(rstrType), .width = 16},
                              {.field = "JVR_HELPNAME_ANSI", .text = "Наименование", .width = 40, .stretch = true},
                              {.field = "JVR_HELP_DESC_ANSI", .hidden = true}});
}

void TfrmHelpEdit::showEvent(QShowEvent* event) {
  comunits::TfmMainJVR::showEvent(event);
  // The flag limits loading to the first show, so later shows keep the chosen language and row.
  if (!loaded_) comunits::Guard(this, [this] { LoadLists(); });
}

void TfrmHelpEdit::LoadLists() {
  // The flag is set before the load, so a load that fails is not tried again on the next show.
  loaded_ = true;
  data::DataSet& langs = *dm_.oqLangs;
  langs.Close();
  langs.Open();
  SetWebLanguage(FillWebLanguageBox(*cbWebLangs, WebLanguagesOf(langs)));
}

void TfrmHelpEdit::SetWebLanguage(int id) {
  data::DataSet& list = *dm_.oqHelpType;
  // The list is closed before the macro is set and opened after it, so the new language applies to
  // the reopened list.
  list.Close();
  webLanguage_ = id;
  list.SetMacro("langid", QString::number(id));
  list.Open();
  SetColumns();
  list.First();
  UpdateActions();
}

int TfrmHelpEdit::CurrentId() const {
  const data::DataSet& list = *dm_.oqHelpType;
  // 0 stands for "no item", and CurrentId passes it to HelpDeleteOffered and as a return target.
  return list.IsActive() && !list.IsEmpty() ? list.FieldValue("JVR_HELP_ID").toInt() : 0;
}

void TfrmHelpEdit::UpdateActions() {
  const data::DataSet& list = *dm_.oqHelpType;
  const bool open = list.IsActive();
  const bool rows = open && !list.IsEmpty();
  // Adding needs an open list and a chosen language. Editing needs only a current row, and
  // HelpDeleteOffered decides on deleting from the open state, the row state and the id.
  acAdd->setEnabled(open && webLanguage_ != 0);
  acEdit->setEnabled(rows);
  acDelete->setEnabled(HelpDeleteOffered(open, rows, CurrentId()));
}

void TfrmHelpEdit::ShowDescription() {
  const data::DataSet& list = *dm_.oqHelpType;
  mmDescription->setPlainText(list.IsActive() && !list.IsEmpty() ? Q(Decoded(list, "JVR_HELP_DESC")) : QString());
}

void TfrmHelpEdit::ReturnTo(int id) {
  // After the list is read again, the actions and the pane are refreshed here as well, not only
  // through the list's signals.
  comunits::ReadAgainAt(*dm_.oqHelpType, {"JVR_HELP_ID", {id}});
  UpdateActions();
  ShowDescription();
}

template <class Change>
void TfrmHelpEdit::ChangeAndReturnTo(int id, Change&& change) {
  // The change returns the id to come back to: an insert returns InsertHelpItem's result, an edit
  // returns the same id, and a delete returns 0. If the change throws, `back` stays at the
  // starting id.
  int back = id;
  try {
    back = change();
  } catch (...) {
    // On failure the list is read again at the starting id, inside Guard, and then the original
    // exception goes on through the rethrow.
    comunits::Guard(this, [&] { ReturnTo(id); });
    throw;
  }
  ReturnTo(back);
}

void TfrmHelpEdit::AddItem() {
  if (!acAdd->isEnabled()) return;
  auto editor = comunits::MakeForm<TfrmHelpTypeEdit>(this);
  // A new item starts empty and not shipped, so its name and modules can be edited.
  editor->SetItem({}, false);
  if (comunits::ExecModal(*editor) != QDialog::Accepted) return;
  const HelpItem item = editor->Item();
  // The row current before the insert is the return target if the insert throws.
  ChangeAndReturnTo(CurrentId(), [&] { return InsertHelpItem(dm_.Session(), item, webLanguage_); });
}

void TfrmHelpEdit::EditItem() {
  if (!acEdit->isEnabled()) return;
  const data::DataSet& list = *dm_.oqHelpType;
  const int id = CurrentId();
  // The stored item is rebuilt from the decoded name and description and from the modules parsed
  // from JVR_HELP_TYPE, so HelpItemChanged compares like with like.
  const HelpItem stored{Decoded(list, "JVR_HELP_NAME"), Decoded(list, "JVR_HELP_DESC"),
                        HelpModulesOf(list.FieldValue("JVR_HELP_TYPE").toString().toStdString())};
  auto editor = comunits::MakeForm<TfrmHelpTypeEdit>(this);
  editor->SetItem(stored, IsShippedHelpItem(id));
  if (comunits::ExecModal(*editor) != QDialog::Accepted) return;
  const HelpItem edited = editor->Item();
  // If nothing changed, nothing is written and the list is not read again.
  if (!HelpItemChanged(stored, edited)) return;
  ChangeAndReturnTo(id, [&] {
    UpdateHelpItem(dm_.Session(), id, edited, webLanguage_);
    return id;
  });
}

void TfrmHelpEdit::DeleteItem() {
  if (!acDelete->isEnabled()) return;
  const int id = CurrentId();
  QString question = Q(rstrTypeOperationDelete);
  // Every "%s" in the question becomes the decoded name of the item to delete.
  question.replace("%s", Q(Decoded(*dm_.oqHelpType, "JVR_HELP_NAME")));
  if (comunits::MessageDlgCaption(question.toStdString(), comunits::DialogTexts().confirmation,
                                  comunits::mtConfirmation, comunits::kMbOKCancel, this) != comunits::mrOk) {
    return;
  }
  ChangeAndReturnTo(id, [&] {
    DeleteHelpItem(dm_.Session(), id);
    return 0;
  });
}

}  // namespace jvr::webadmin

/*
 * Runs the transaction-group window: a groups list in OraQuery1 on the left, the current group's
 * types in qryTypes on the right, and a line counting types in no group. Both queries are
 * read-only; every change goes through the PointsCalls functions on the form's session, and the
 * lists are read again afterwards. Moving in the groups list re-reads the types through
 * RefreshTypes. Opening, closing or resetting the groups list re-evaluates the actions. Group
 * changes go through ChangeGroups, whose change callback answers the group id to return to.
 */
#include "admin/web/points/TfmTransactionGroups.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/points/PointsCalls.h"
#include "admin/web/points/PointsWindows.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// The phrase type of the transaction groups' names.
constexpr int kGroupPhraseType = 3;

// The literal type_id 3 matches kGroupPhraseType. A translation in the chosen language replaces
// the stored name, and the LEFT JOIN keeps groups that have none.
constexpr const char* kGroupsSql =
    "SELECT g.group_id, coalesce(p.phrase, g.group_name) AS group_name\n"
    "  FROM &shema.v_jvr_trntype_groups g\n"
    "  LEFT JOIN &shema.v_jvr_phrases p ON p.type_id = 3 AND p.id = g.group_id "
    "AND p.lang_id = CAST(:lang_id AS integer)";

// The types need both the language and the group; group_id is set again by RefreshTypes before
// each open.
constexpr const char* kTypesSql =
    "SELECT * FROM (SELECT t.trntype_number, &shema.jvr_utils__trans_text(t.trntype_name, "
    "CAST(:lang_id AS integer), 1) AS trntype_name\n"
    "  FROM &shema.v_jvr_trntype_list t WHERE t.group_id = CAST(:group_id AS integer)) tt";

}  // namespace

TfmTransactionGroups::TfmTransactionGroups(QWidget* owner, const QString& schema, db::Session* session, int languageId,
                                           PhraseTranslator translator)
    : comunits::TMainBaseForm(owner, schema, session), languageId_(languageId), translator_(std::move(translator)) {
  setObjectName("fmTransactionGroups");
  OraQuery1->SetSql(kGroupsSql);
  OraQuery1->SetMacro("ORDER", "ORDER BY");
  OraQuery1->SetMacro("FIELD", "GROUP_ID");
  // GROUP_ID is the key that RefreshGroups and ChangeGroups use to find a group again.
  OraQuery1->SetKeyFields("GROUP_ID");
  OraQuery1->SetParam("lang_id", std::int64_t{languageId_});
  OraQuery1->AddDecodedField("GROUP_NAME");
  // The grid never writes back; changes go through PointsCalls and a re-read.
  OraQuery1->SetReadOnly(true);
  qryTypes = new data::DataSet(this);
  qryTypes->setObjectName("qryTypes");
  qryTypes->SetSql(kTypesSql);
  qryTypes->SetMacro("ORDER", "ORDER BY");
  qryTypes->SetMacro("FIELD", "TRNTYPE_NAME");
  qryTypes->SetKeyFields("TRNTYPE_NUMBER");
  qryTypes->SetParam("lang_id", std::int64_t{languageId_});
  // 0 until RefreshTypes sets the current group; CurrentGroup also answers 0 when there is none.
  qryTypes->SetParam("group_id", std::int64_t{0});
  qryTypes->AddDecodedField("TRNTYPE_NAME");
  qryTypes->SetReadOnly(true);

  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);
  cbUseTrnGroups = new QCheckBox(pnlClient);
  cbUseTrnGroups->setObjectName("cbUseTrnGroups");
  layout->addWidget(cbUseTrnGroups);

  const auto action = [this](QToolBar* bar, const char* name, int glyph, std::function<void()> body) {
    // A negative glyph means no icon. Every action here passes -1, and the bars show text only.
    QAction* made =
        comunits::MakeFormAction(this, name, glyph < 0 ? QIcon() : comunits::GlyphIcon(glyph), {}, std::move(body));
    bar->addAction(made);
    return made;
  };
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  tbGroups = new QToolBar(pnlClient);
  tbGroups->setObjectName("tbGroups");
  tbGroups->setToolButtonStyle(Qt::ToolButtonTextOnly);
  acAddGroup = action(tbGroups, "acAddGroup", -1, [this] { AddGroup(); });
  acChangeGroup = action(tbGroups, "acChangeGroup", -1, [this] { ChangeGroup(); });
  acDeleteGroup = action(tbGroups, "acDeleteGroup", -1, [this] { DeleteGroup(); });
  tbGroups->addSeparator();
  acEditTranslation = action(tbGroups, "acEditTranslation", -1, [this] { EditTranslations(); });
  left->addWidget(tbGroups);
  dbgGroups = new comunits::DBGrid(pnlClient);
  dbgGroups->setObjectName("dbgGroups");
  dbgGroups->SetDataSet(OraQuery1);
  left->addWidget(dbgGroups, 1);
  lists->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  tbTypes = new QToolBar(pnlClient);
  tbTypes->setObjectName("tbTypes");
  tbTypes->setToolButtonStyle(Qt::ToolButtonTextOnly);
  acChangeTypes = action(tbTypes, "acChangeTypes", -1, [this] { ChangeTypes(); });
  right->addWidget(tbTypes);
  dbgTypes = new comunits::DBGrid(pnlClient);
  dbgTypes->setObjectName("dbgTypes");
  dbgTypes->SetDataSet(qryTypes);
  right->addWidget(dbgTypes, 1);
  lists->addLayout(right, 1);
  layout->addLayout(lists, 1);

  lbTrnNotLinked = new QLabel(pnlClient);
  lbTrnNotLinked->setObjectName("lbTrnNotLinked");
  QFont bold = lbTrnNotLinked->font();
  bold.setBold(true);
  lbTrnNotLinked->setFont(bold);
  layout->addWidget(lbTrnNotLinked);

  comunits::ConnectGuarded(dbgGroups, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    if (acChangeGroup->isEnabled()) ChangeGroup();
  });
  comunits::ConnectGuarded(dbgTypes, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    if (acChangeTypes->isEnabled()) ChangeTypes();
  });
  // Each move in the groups list reopens the types for the newly current group.
  comunits::ConnectGuarded(OraQuery1, &data::DataSet::afterScroll, this, [this] { RefreshTypes(); });
  // Opening, closing and resets of the groups list re-evaluate which actions apply.
  for (auto signal : {&data::DataSet::rowsReset, &data::DataSet::afterOpen, &data::DataSet::afterClose}) {
    connect(OraQuery1, signal, this, &TfmTransactionGroups::UpdateActions);
  }
  resize(860, 540);
}

void TfmTransactionGroups::GridKeyDown(comunits::IDBGrid& grid, int& key, Qt::KeyboardModifiers shift) {
  // Ctrl+Delete deletes nothing in either list.
  if (key == Qt::Key_Delete && (shift & Qt::ControlModifier)) {
    // Zeroing the key keeps the base class from handling it.
    key = 0;
    return;
  }
  comunits::TMainBaseForm::GridKeyDown(grid, key, shift);
}

void TfmTransactionGroups::SetTexts() {
  comunits::TMainBaseForm::SetTexts();
  setWindowTitle(Q(vrstrTransactionGroups));
  cbUseTrnGroups->setText(Q(vrstrTrGrUseInWeb));
  acAddGroup->setText(Q(rstrAdd));
  acChangeGroup->setText(Q(rstrChange));
  acDeleteGroup->setText(Q(rstrDelete));
  acEditTranslation->setText(Q(vrstrEditTranslations));
  acChangeTypes->setText(Q(rstrChange));
  // The groups' tool bar keeps every action in sight, the translations' too: the column is never
  // narrower than its bar.
  tbGroups->setMinimumWidth(tbGroups->sizeHint().width());
  OkBtn->setText(Q(rstrExitShort));
  // The columns are applied again after every reopen of the type list, in RefreshTypes.
  ApplyColumns();
}

void TfmTransactionGroups::ApplyColumns() {
  comunits::ApplyColumnTable(*OraQuery1,
                             {{.field = "GROUP_ID", .hidden = true},
                              {.field = "GROUP_NAME", .hidden = true},
                              {.field = "GROUP_NAME_ANSI", .text = Q(vrstrTrGrName), .width = 30, .stretch = true}});
  comunits::ApplyColumnTable(
      *qryTypes, {{.field = "TRNTYPE_NUMBER", .hidden = true},
                  {.field = "TRNTYPE_NAME", .hidden = true},
                  {.field = "TRNTYPE_NAME_ANSI", .text = Q(vrstrTrGrTrnType), .width = 30, .stretch = true}});
}

void TfmTransactionGroups::FormShow() {
  comunits::TMainBaseForm::FormShow();
  comunits::Guard(this, [this] { RefreshGroups(CurrentGroup()); });
}

int TfmTransactionGroups::CurrentGroup() const {
  // 0 stands for no group: a closed or empty list. Every group action returns early on it.
  return OraQuery1->IsActive() && !OraQuery1->IsEmpty() ? OraQuery1->FieldValue("GROUP_ID").toInt() : 0;
}

void TfmTransactionGroups::RefreshGroups(int groupId) {
  // The groups list is read again and moved to groupId. The types and actions then follow the
  // group that is current.
  comunits::ReadAgainAt(*OraQuery1, {"GROUP_ID", {groupId}});
  RefreshTypes();
  UpdateActions();
}

void TfmTransactionGroups::RefreshTypes() {
  // The parameter is changed only while the list is closed, then the list is reopened for the
  // group now current.
  qryTypes->Close();
  qryTypes->SetParam("group_id", std::int64_t{CurrentGroup()});
  qryTypes->Open();
  ApplyColumns();
  db::Session* session = GetSession();
  // Without a session the count is 0, and the label says all types are linked.
  const int free = session ? UngroupedTypeCount(*session) : 0;
  QPalette palette = lbTrnNotLinked->palette();
  // Dark red when some types belong to no group, dark green otherwise.
  palette.setColor(QPalette::WindowText, free > 0 ? QColor(0x80, 0, 0) : QColor(0, 0x80, 0));
  lbTrnNotLinked->setPalette(palette);
  // "%d" in the text takes the count; for example, 4 ungrouped types put 4 in its place.
  lbTrnNotLinked->setText(free > 0 ? Q(vrstrTrGrNotLinkedTrn).replace("%d", QString::number(free))
                                   : Q(vrstrTrGrAllTrnLinked));
}

void TfmTransactionGroups::UpdateActions() {
  // Adding needs only an open list. Changing, deleting and choosing types need a current group.
  // Translations also need a translator.
  const bool rows = OraQuery1->IsActive() && !OraQuery1->IsEmpty();
  const bool open = OraQuery1->IsActive();
  acAddGroup->setEnabled(open);
  for (QAction* action : {acChangeGroup, acDeleteGroup, acChangeTypes}) action->setEnabled(rows);
  acEditTranslation->setEnabled(rows && static_cast<bool>(translator_));
}

void TfmTransactionGroups::ChangeGroups(int groupId, const std::function<int()>& change) {
  comunits::ListPlace place{"GROUP_ID", {groupId}};
  // The place starts at groupId, and change() replaces it with the id to land on. Adding lands on
  // the new group, renaming on the same group, and deleting passes 0. The second callback then
  // re-reads the types and the ungrouped count and updates the actions.
  comunits::StoreAndReturn(
      *OraQuery1, this, place, [&] { place.values = {change()}; },
      [this] {
        RefreshTypes();
        UpdateActions();
      });
}

void TfmTransactionGroups::AddGroup() {
  std::string name;
  // The dialog limits the name to kTrnGroupNameLength. Anything but OK leaves without writing.
  if (comunits::EditStringDialog(vrstrTrGrName, kTrnGroupNameLength, name, this) != comunits::mrOk) return;
  // The dialog answers the name with its "\u" escapes; the database layer writes them itself.
  ChangeGroups(CurrentGroup(),
               [&] { return InsertTrnTypeGroup(*GetSession(), text::DecodeUnicodeEscapes(name), languageId_); });
}

void TfmTransactionGroups::ChangeGroup() {
  const int group = CurrentGroup();
  if (group == 0) return;
  // The edit starts from GROUP_NAME, which is the translation in languageId_ when one exists, else
  // the stored name.
  std::string name = OraQuery1->FieldValue("GROUP_NAME").toString().toStdString();
  if (comunits::EditStringDialog(vrstrTrGrName, kTrnGroupNameLength, name, this) != comunits::mrOk) return;
  ChangeGroups(group, [&] {
    UpdateTrnTypeGroup(*GetSession(), group, text::DecodeUnicodeEscapes(name), languageId_);
    return group;
  });
  // After a rename the translations window opens too; without a translator it returns at once.
  EditTranslations();
}

void TfmTransactionGroups::DeleteGroup() {
  const int group = CurrentGroup();
  if (group == 0) return;
  // Nothing is deleted unless the confirmation answers OK.
  if (comunits::MessageDlgLang(vrstrTRGrConfirmDel, comunits::mtConfirmation, comunits::kMbOKCancel, 0, this) !=
      comunits::mrOk) {
    return;
  }
  ChangeGroups(group, [&] {
    DeleteTrnTypeGroup(*GetSession(), group);
    // 0 is answered because the deleted id no longer exists in the list.
    return 0;
  });
}

void TfmTransactionGroups::EditTranslations() {
  const int group = CurrentGroup();
  if (group == 0 || !translator_) return;
  translator_(this, kGroupPhraseType, group);
  // The groups are read again afterwards, so a changed translation shows in the list's name.
  RefreshGroups(group);
}

void TfmTransactionGroups::ChangeTypes() {
  const int group = CurrentGroup();
  if (group == 0) return;
  const int result = ShowTrnTypesInGroup(this, GetShema().toStdString(), *GetSession(), languageId_, group);
  // Only an accepted dialog changed the types. RefreshTypes then reloads the group's types and the
  // ungrouped count; the groups list is left as it is.
  if (result == QDialog::Accepted) RefreshTypes();
}

}  // namespace jvr::webadmin

/*
 * Shows the transaction types held in a data set the caller passes in, and changes the current one
 * in two ways. Its visibility for the emitent in the data set's "emitent_id" parameter changes
 * through a click on the ISVISIBLE cell or Space in the grid. Its sign changes through the toolbar
 * action. Both go through ChangeCurrent, which takes the current row's type number and runs the
 * change inside StoreAndReturn keyed on TRNTYPE_NUMBER, and each is gated by its own PointsRights
 * flag.
 */
#include "admin/web/points/TfmTrnTypes.h"

#include <QAction>
#include <QPushButton>
#include <QToolBar>
#include <stdexcept>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/FormAction.h"
#include "admin/web/WebAdminTexts.h"
#include "platform/db/Session.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

db::Session& RequireSession(db::Session* session) {
  if (!session) throw std::invalid_argument("TfmTrnTypes: no session");
  return *session;
}

data::DataSet& RequireList(data::DataSet* types) {
  if (!types) throw std::invalid_argument("TfmTrnTypes: no type list");
  return *types;
}

}  // namespace

// RequireList runs first, in the base's initializer, so when both pointers are null the message
// names the type list; the session is checked only after the base is built.
TfmTrnTypes::TfmTrnTypes(QWidget* owner, const QString&, db::Session* session, data::DataSet* types,
                         PointsRights rights)
    : comunits::TfmListJVR(owner, RequireList(types), "dbgTrnTypes", "dbnTrnTypes"),
      session_(RequireSession(session)),
      types_(&RequireList(types)),
      rights_(rights) {
  setObjectName("fmTrnTypes");
  setMinimumSize(480, 360);

  dbgTrnTypes = ListGrid();
  dbnTrnTypes = ListNavigator();
  acChangeMark = comunits::MakeFormAction(this, "acChangeMark", comunits::GlyphIcon(107), {}, [this] { ChangeMark(); });
  tbMain->addAction(acChangeMark);
  SetTexts();
  UpdateActions();
  resize(640, 520);
}

void TfmTrnTypes::FormCreate() {
  comunits::TfmListJVR::FormCreate();
  // Without a grid interface no click or key handler is installed, and visibility cannot then be
  // changed from the grid.
  if (comunits::IDBGrid* grid = GridInterface(dbgTrnTypes)) {
    grid->SetOnCellClick([this](comunits::IDBGrid&, comunits::GridField field) {
      if (field && field.dataSet->Field(field.index).name == "ISVISIBLE")
        comunits::Guard(this, [this] { ToggleVisible(); });
    });
    grid->SetOnKeyDown([this](comunits::IDBGrid&, int& key, Qt::KeyboardModifiers modifiers) {
      // Only Space alone, or Space reported with the keypad modifier, toggles; any other key or
      // combination is left untouched. The key is set to 0 through the reference the grid passes
      // before toggling.
      if (key != Qt::Key_Space || (modifiers != Qt::NoModifier && modifiers != Qt::KeypadModifier)) return;
      key = 0;
      comunits::Guard(this, [this] { ToggleVisible(); });
    });
  }
}

void TfmTrnTypes::SetTexts() {
  setWindowTitle(Q(rstrTrnTypes));
  acChangeMark->setText(Q(rstrChangeMark));
  acChangeMark->setToolTip(Q(rstrChangeMark));
  btnExit->setText(Q(rstrExitShort));
  // The first three fields stay in the data set but are hidden; ChangeCurrent still reads
  // TRNTYPE_NUMBER.
  comunits::ApplyColumnTable(*types_, {{.field = "EMITENT_ID", .hidden = true},
                                       {.field = "TRNTYPE_NUMBER", .hidden = true},
                                       {.field = "TRNTYPE_NAME", .hidden = true},
                                       {.field = "ISVISIBLE", .text = Q(rstrVisibility), .width = 10},
                                       {.field = "MARK", .text = "Знак", .width = 6},
                                       {.field = "ANSI", .text = Q(rstrName), .width = 40, .stretch = true}});
}

void TfmTrnTypes::UpdateActions() {
  const bool rows = types_->IsActive() && !types_->IsEmpty();
  acChangeMark->setVisible(rights_.changeSign);
  // Hidden without the right, and greyed out while the list is closed or empty.
  acChangeMark->setEnabled(rights_.changeSign && rows);
}

void TfmTrnTypes::ChangeCurrent(const std::function<void(int type)>& change) {
  if (!types_->IsActive() || types_->IsEmpty()) return;
  // The number is taken before the change so StoreAndReturn can find the same type again by
  // TRNTYPE_NUMBER.
  const int type = types_->FieldValue("TRNTYPE_NUMBER").toInt();
  comunits::StoreAndReturn(*types_, this, {"TRNTYPE_NUMBER", {type}}, [&] { change(type); });
}

void TfmTrnTypes::ToggleVisible() {
  if (!rights_.changeTypes) return;
  // visible is 1 only for a current row whose ISVISIBLE is exactly 1, and 1 - visible writes the
  // opposite: a stored 1 writes 0, while 0 or any other value writes 1.
  const int visible = types_->IsActive() && !types_->IsEmpty() && types_->FieldValue("ISVISIBLE").toInt() == 1;
  const int emitent = types_->ParamValue("emitent_id").toInt();
  ChangeCurrent([&](int type) { UpdateTrnType(session_, type, 1 - visible, emitent); });
}

void TfmTrnTypes::ChangeMark() {
  if (!rights_.changeSign) return;
  ChangeCurrent([&](int type) { ChangeMarkOfTrnType(session_, type); });
}

}  // namespace jvr::webadmin

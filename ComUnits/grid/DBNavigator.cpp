/*
 * Builds a row of ten tool buttons that move a dataset's cursor and change its edit state. The
 * constructor creates and wires the buttons, and SetDataSet connects UpdateButtons to the
 * dataset's open, close, scroll, reset, change, post, cancel, delete, state and current-row
 * signals. Each click goes through BtnClick, which runs the action inside Guard and then
 * recomputes which buttons are enabled. SetVisibleButtons, SetHints and LoadGlyphs all index the
 * same buttons_ array in Button order.
 */
#include "ComUnits/grid/DBNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/glyphs/Glyphs.h"

namespace jvr::comunits {

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
  // Each button gets the object name "nb" plus its name, e.g. "nbPost" at index 7, so this order
  // must match the Button enum.
  static const char* const names[kButtonCount] = {"First",  "Prior", "Next", "Last",   "Insert",
                                                  "Delete", "Edit",  "Post", "Cancel", "Refresh"};
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < kButtonCount; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString("nb") + names[i]);
    b->setAutoRaise(true);
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(25, 25);
    // The captured index is cast back to Button, so one lambda shape serves all ten buttons.
    connect(b, &QToolButton::clicked, this, [this, i] { BtnClick(static_cast<Button>(i)); });
    layout->addWidget(b);
    buttons_[static_cast<std::size_t>(i)] = b;
  }
  UpdateButtons();
}

void DBNavigator::SetDataSet(data::DataSet* dataSet) {
  // Dropping every connection from the previous dataset keeps its signals from refreshing this
  // navigator after the switch.
  if (dataSet_) disconnect(dataSet_, nullptr, this, nullptr);
  dataSet_ = dataSet;
  if (dataSet) {
    for (auto signal : {&data::DataSet::afterOpen, &data::DataSet::afterClose, &data::DataSet::afterScroll,
                        &data::DataSet::rowsReset, &data::DataSet::dataSetChanged, &data::DataSet::afterPost,
                        &data::DataSet::afterCancel, &data::DataSet::afterDelete}) {
      connect(dataSet, signal, this, &DBNavigator::UpdateButtons);
    }
    connect(dataSet, &data::DataSet::stateChanged, this, &DBNavigator::UpdateButtons);
    connect(dataSet, &data::DataSet::currentChanged, this, &DBNavigator::UpdateButtons);
  }
  UpdateButtons();
}

void DBNavigator::SetVisibleButtons(unsigned buttons) {
  visible_ = buttons;
  // Bit i shows button i; e.g. kBrowseButtons sets bits 0 to 3 and 9, hiding insert, delete, edit,
  // post and cancel.
  for (int i = 0; i < kButtonCount; ++i) buttons_[static_cast<std::size_t>(i)]->setVisible(buttons & (1u << i));
}

void DBNavigator::LoadGlyphs() {
  if (!ResLibLoaded()) return;
  LoadNavigatorGlyphs(std::vector<QAbstractButton*>(buttons_.begin(), buttons_.end()));
}

void DBNavigator::SetHints(const QStringList& hints) {
  // QStringList::value returns an empty string past the end, so a shorter list clears the
  // remaining tooltips.
  for (int i = 0; i < kButtonCount; ++i) buttons_[static_cast<std::size_t>(i)]->setToolTip(hints.value(i));
}

void DBNavigator::BtnClick(Button button) {
  data::DataSet* ds = dataSet_;
  // dataSet_ is a QPointer, so a dataset destroyed since SetDataSet reads as null and the click
  // does nothing.
  if (!ds) return;
  Guard(window(), [&] {
    switch (button) {
      case nbFirst:
        ds->First();
        break;
      case nbPrior:
        ds->Prior();
        break;
      case nbNext:
        ds->Next();
        break;
      case nbLast:
        ds->Last();
        break;
      case nbInsert:
        ds->Insert();
        break;
      case nbDelete:
        // A registered handler replaces the dataset's own Delete entirely.
        if (deleteHandler_)
          deleteHandler_();
        else
          ds->Delete();
        break;
      case nbEdit:
        ds->Edit();
        break;
      case nbPost:
        ds->Post();
        break;
      case nbCancel:
        ds->Cancel();
        break;
      case nbRefresh:
        ds->Refresh();
        break;
    }
  });
  // Runs even when the action emits no signal the navigator listens to.
  UpdateButtons();
}

void DBNavigator::UpdateButtons() {
  const data::DataSet* ds = dataSet_;
  const bool active = ds && ds->IsActive();
  const bool editing = active && ds->IsEditing();
  const bool browse = active && !editing;
  const bool canModify = active && !ds->ReadOnly();
  // Without an active dataset both atStart and atEnd hold, so all four moves are off; with 5
  // records on row 4, atEnd holds and only first and prior stay on.
  const bool atStart = !active || ds->IsEmpty() || ds->CurrentRow() <= 0;
  const bool atEnd = !active || ds->IsEmpty() || ds->CurrentRow() >= ds->RecordCount() - 1;
  // In Button order: insert needs a modifiable dataset in browse state, delete and edit also a
  // row, post and cancel only edit state, refresh any browse state.
  const bool enabled[kButtonCount] = {browse && !atStart,
                                      browse && !atStart,
                                      browse && !atEnd,
                                      browse && !atEnd,
                                      canModify && browse,
                                      canModify && browse && !ds->IsEmpty(),
                                      canModify && browse && !ds->IsEmpty(),
                                      editing,
                                      editing,
                                      browse};
  for (int i = 0; i < kButtonCount; ++i) buttons_[static_cast<std::size_t>(i)]->setEnabled(enabled[i]);
}

}  // namespace jvr::comunits

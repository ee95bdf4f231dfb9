/*
 * Tracks the record counts of a window's datasets. Each TChkState connects its dataset's open,
 * scroll and row signals to a lambda that zeroes its state and tells the list. The list reacts
 * only for its active item: it calls the change event and writes the count text and the grids'
 * tooltips to the status label. The first dataset added becomes active.
 */
#include "ComUnits/counts/ChkCount.h"

#include <stdexcept>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/texts/ComResources.h"

namespace jvr::comunits {

TChkState::TChkState(data::DataSet* dataSet, TChkStateList* list) : dataSet_(dataSet) {
  auto notify = [this, list] {
    state_ = 0;
    list->ItemChanged(this);
  };
  // The list is the connections' context, so the connections end when the list is destroyed.
  QObject::connect(dataSet, &data::DataSet::afterOpen, list, notify);
  QObject::connect(dataSet, &data::DataSet::afterScroll, list, notify);
  QObject::connect(dataSet, &data::DataSet::rowsReset, list, notify);
  QObject::connect(dataSet, &data::DataSet::rowsInserted, list, notify);
  QObject::connect(dataSet, &data::DataSet::rowsRemoved, list, notify);
}

TChkStateList::TChkStateList(GridFinder finder, QObject* form) : QObject(form), finder_(std::move(finder)) {
  if (!finder_) throw std::invalid_argument("pEvent=nil");
}

QString TChkStateList::CountText(int master, int detail) {
  // For example, master 3 with detail 7 gives "3 (7)"; with detail -1 the text is just "3".
  const QString count = detail < 0 ? QString::number(master) : QString("%1 (%2)").arg(master).arg(detail);
  // Every "%s" in the resource text is replaced by the count.
  return " " + QString::fromUtf8(comres::kReadFromDb).replace("%s", count);
}

TChkState* TChkStateList::Add(data::DataSet* dataSet) {
  items_.push_back(std::make_unique<TChkState>(dataSet, this));
  TChkState* item = items_.back().get();
  // Only the first dataset activates itself; later ones wait for Activate.
  if (items_.size() == 1) Activate(dataSet);
  return item;
}

TChkState* TChkStateList::Find(const data::DataSet* dataSet) const {
  for (const auto& item : items_) {
    if (item->dataSet_ == dataSet) return item.get();
  }
  return nullptr;
}

void TChkStateList::Activate(data::DataSet* dataSet) {
  if (TChkState* item = Find(dataSet)) {
    active_ = item;
    UpdateState();
  }
}

void TChkStateList::ItemChanged(TChkState* item) {
  if (item == active_) UpdateState();
}

void TChkStateList::UpdateState() {
  if (items_.empty()) return;
  // Once any item exists, an active one is required; Add guarantees this for the first item.
  if (!active_) throw std::logic_error("TChkStateList.UpdateState: FActiveItem=nil");
  data::DataSet* active = active_->dataSet_;
  // The change event runs even when no status label is attached.
  if (change_) change_(active, active_->state_);
  if (!status_ || !active) return;
  // A dataset with a master is counted as the detail under its master's grid; otherwise it is the
  // master itself.
  data::DataSet* master = active->Master() ? active->Master() : active;
  data::DataSet* detail = active->Master() ? active : nullptr;
  QWidget* grid = finder_(master);
  if (!grid) return;
  QString hint = grid->toolTip();
  if (detail) {
    QWidget* detailGrid = finder_(detail);
    // When no grid is found for the detail, the hint gets " ('')" in place of the detail grid's
    // tooltip.
    hint += detailGrid ? " (" + detailGrid->toolTip() + ")" : QString(" ('')");
    status_->setText(CountText(master->RecordCount(), detail->RecordCount()));
  } else {
    status_->setText(CountText(master->RecordCount()));
  }
  status_->setToolTip(hint);
}

}  // namespace jvr::comunits

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QLabel>
#include <QObject>
#include <QPointer>

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {

class TChkStateList;

// One watched dataset of a window: after it opens, scrolls or its rows change, its state goes to
// 0 and the list hears of it. The connections belong to the list: a dataset that outlives the
// window calls nothing of it.
class TChkState {
 public:
  TChkState(data::DataSet* dataSet, TChkStateList* list);
  [[nodiscard]] data::DataSet* DataSet() const noexcept { return dataSet_; }
  [[nodiscard]] int State() const noexcept { return state_; }

 private:
  QPointer<data::DataSet> dataSet_;
  int state_ = 0;
  friend class TChkStateList;
};

// The record counts of a window's datasets, reported to the window (its CountChanged) and, when a
// status control is attached, shown on it: " Считано из БД 5 записей", or "3 (7)" for a master
// and its detail.
class TChkStateList : public QObject {
  Q_OBJECT
 public:
  using GridFinder = std::function<QWidget*(data::DataSet*)>;
  using ChangeEvent = std::function<void(data::DataSet*, int state)>;

  // Fails with "pEvent=nil" without a grid finder.
  TChkStateList(GridFinder finder, QObject* form);

  TChkState* Add(data::DataSet* dataSet);
  [[nodiscard]] TChkState* Find(const data::DataSet* dataSet) const;
  void Activate(data::DataSet* dataSet);
  void SetChangeEvent(ChangeEvent event) { change_ = std::move(event); }
  void SetStatusControl(QLabel* control) { status_ = control; }
  void UpdateState();
  void ItemChanged(TChkState* item);
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(items_.size()); }

  // " " + "Считано из БД %s записей" with the count, or "master (detail)".
  [[nodiscard]] static QString CountText(int master, int detail = -1);

 private:
  GridFinder finder_;
  ChangeEvent change_;
  std::vector<std::unique_ptr<TChkState>> items_;
  TChkState* active_ = nullptr;
  QPointer<QLabel> status_;
};

}  // namespace jvr::comunits

#pragma once

#include "ComUnits/forms/MainJvr.h"

class QPushButton;

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {

class DBGrid;
class DBNavigator;

// A list window over one list of the data module: the list's navigator first in the tool bar, its
// grid filling the client area and the "Выход" row below it, at the windows' one margin. The
// window's actions follow the list: UpdateActions runs whenever its rows are read, reset or
// closed. OpenList reads the list again and puts it on the grid; closing the window closes the
// list, so that the next opening reads it afresh.
class TfmListJVR : public TfmMainJVR {
  Q_OBJECT
 public:
  // `gridName` and `navigatorName` are the object names of the grid and the navigator.
  TfmListJVR(QWidget* owner, data::DataSet& list, const char* gridName, const char* navigatorName);

  // Reads the list again, puts the window's texts on it and shows it on the grid.
  void OpenList();
  // The window's texts: its caption, its actions, the exit button and the list's columns.
  virtual void SetTexts() {}

  QPushButton* btnExit;

 protected:
  [[nodiscard]] data::DataSet& List() const noexcept { return list_; }
  [[nodiscard]] DBGrid* ListGrid() const noexcept { return grid_; }
  [[nodiscard]] DBNavigator* ListNavigator() const noexcept { return navigator_; }
  // Shows, hides, enables and disables the window's actions by the list's rows and the login.
  virtual void UpdateActions() {}

  void done(int result) override;

 private:
  data::DataSet& list_;
  DBGrid* grid_;
  DBNavigator* navigator_;
};

}  // namespace jvr::comunits

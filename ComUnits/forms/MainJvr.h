#pragma once

#include <vector>

#include <QPointer>

#include "ComUnits/forms/JvrBaseForm.h"

class QMenuBar;
class QStatusBar;
class QToolBar;
class QVBoxLayout;

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {

// The list window of the dialog family: a menu bar, a tool bar, the client area (pnlClient, where
// a window puts its own controls) and a status bar; bars without actions stay hidden. Find (Ctrl+F),
// sort (Ctrl+S), filter (Ctrl+A) and report (Ctrl+R) open the grid dialogs over the focused grid.
// A find starts at the field where the last find on the same dataset stopped.
class TfmMainJVR : public TJvrBaseForm {
  Q_OBJECT
 public:
  explicit TfmMainJVR(QWidget* parent = nullptr);
  ~TfmMainJVR() override;

  void FormCreate() override;

  void acFindExecute();
  void acSortExecute();
  void acFilterExecute();
  void acReportExecute();

  // The focused control when it is a grid, else nullptr.
  [[nodiscard]] DBGrid* GetActiveGrid() const;
  // Keeps at most one field per dataset: the one where the last find on it stopped.
  void RememberFoundField(GridField field);
  [[nodiscard]] GridField FoundField(const data::DataSet* dataSet) const;
  // The language of the grid dialogs: the program's (its main data module's) language.
  [[nodiscard]] virtual int LangId() const;

  // The glyph of an image of ilMainActions (0 find, 1 sort, 8 filter, 9-11 the selection
  // actions, 15 report).
  [[nodiscard]] static QIcon MainActionImage(int image);

  QVBoxLayout* mainLayout;
  QMenuBar* MainMenu;
  QToolBar* tbMain;  // shown while it holds an action
  QWidget* pnlClient;
  QStatusBar* sbMain;  // shown while it holds a panel or a message
  // alMainActions
  QAction* acFind;
  QAction* acSort;
  QAction* acFilter;
  QAction* acReport;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Found {
    QPointer<data::DataSet> dataSet;
    int index = -1;
  };
  std::vector<Found> foundFields_;

  // The dataset of the active grid, or nullptr.
  [[nodiscard]] data::DataSet* ActiveDataSet(QString* hint) const;
};

}  // namespace jvr::comunits

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include "ComUnits/forms/AccessMode.h"
#include "ComUnits/forms/ComBaseForm.h"
#include "ComUnits/grid/DBGridInterface.h"

class QAction;
class QContextMenuEvent;
class QMenu;
class QToolBar;
class QLabel;
class QLineEdit;

namespace jvr::db {
class Session;
}

namespace jvr::data {
class DataSet;
struct Macro;
}  // namespace jvr::data

namespace jvr::comunits {

class DBGrid;
class DBNavigator;
class TChkStateList;
class TDBGridOfQuery;
class TScrollComponentList;

// The session component every data window owns under the name "MainSession". It holds no
// connection parameters and never connects: a dataset of the window is on it until the window
// hands it the creator's session, and one still on it when it opens fails with the window's
// AnotherBeforeConnect text (it would otherwise reach whatever server the environment names).
class FormSession : public QObject {
  Q_OBJECT
 public:
  explicit FormSession(QObject* parent) : QObject(parent) { setObjectName("MainSession"); }
  [[nodiscard]] QString Server() const { return {}; }
};

// The interface class a window gives a grid.
enum class GridIntClass { None, TGridInterfaced, TDBGridIntObj, TTntDBGridIntObj, TwwDBGridIntObj };

// The window the data windows are placed below when maximised (the program's main window).
void SetApplicationMainForm(QWidget* mainForm);
[[nodiscard]] QWidget* ApplicationMainForm();
// The maximised place of a data window: below the main window (its frame's top + height) down to
// the bottom of the work area; without a main window top 500 and height 600.
[[nodiscard]] QRect MaximizedPlacement(const QWidget* mainForm, const QRect& workArea);

// The base of every data window: it is handed a session and a schema by its creator, shows datasets
// in grids and offers find, sort, filter, report, navigation and check marks on them.
//
// Made by MakeForm (two steps). RunCreateHooks runs, in this order:
//   PrepareForm (access rights, lists, the main query, the popup hook, session and schema to every
//   dataset of the window); FormCreate (the window's OnCreate part; datasets it makes get the session
//   and schema too, and their macros are prepared); LoadGlyphs; SetTexts; SetupComponents (the set-up
//   pass over queries, grids, tool bars, labels and edits). The window can close only after that.
//
// Datasets are the window's data::DataSet children, grids its DBGrid children.
class TBaseForm : public TComBaseForm {
  Q_OBJECT
 public:
  TBaseForm(QWidget* owner, const QString& schema, db::Session* session, const QString& mode = {});
  ~TBaseForm() override;

  void RunCreateHooks() override;

  [[nodiscard]] db::Session* GetSession();
  [[nodiscard]] QString GetShema();
  [[nodiscard]] const QString& AccessMode() const noexcept { return mode_; }
  [[nodiscard]] bool Constructed() const noexcept { return constructed_; }
  [[nodiscard]] bool SettingsSaved() const noexcept { return settingsSaved_; }
  [[nodiscard]] bool Busy() const noexcept { return busy_; }
  [[nodiscard]] data::DataSet* MainQuery() const noexcept { return mainQuery_; }
  [[nodiscard]] TChkStateList* RecordCounts() const noexcept { return counts_.get(); }
  [[nodiscard]] const QString& CheckFieldName() const noexcept { return checkFieldName_; }

  void SetMainQuery(data::DataSet* query);
  void SetBusy(bool busy);
  // Applies the access mode to the access functions InitAccessList registered; false with ErrorText
  // set when construction must fail, false alone when the mode was wrong (every right denied).
  bool FillAccess(std::string& ErrorText);
  void SaveSettings();

  // --- The window's extension points -----------------------------------------------------------
  // Aborts every delete silently; a window's own beforeDelete receiver runs after it and decides.
  virtual void DataSetBeforeDelete(data::DataSet* dataSet, bool* abort);
  virtual void MainQueryChanging(data::DataSet*) {}
  virtual void InitAccessList() {}
  virtual bool GetCheckFldValue(data::DataSet* dataSet, int field);
  virtual void SetCheckFldValue(data::DataSet* dataSet, int field, bool value);
  // Space toggles the check mark of the grid's current row.
  virtual void GridKeyDown(IDBGrid& grid, int& key, Qt::KeyboardModifiers shift);
  // Refreshes and comes back to the row whose first field holds the same value (exactly); when
  // that row is gone the cursor stays where the refresh put it.
  virtual void RefreshDataSet(data::DataSet* dataSet);
  virtual void RefreshToLast(data::DataSet* dataSet);
  // An empty schema raises (it is never taken from the session).
  virtual void SetShema(const QString& schema);
  virtual void SetSession(db::Session* session);
  virtual void DoFilter();
  virtual void DoReserved() {}
  virtual void DoFind();
  virtual void DoSort();
  virtual void DoReport();
  virtual bool IsMySelect(data::DataSet* dataSet, int mode);
  virtual void GetMySelectEvent2(data::DataSet*, int, SelectEvent& event) { event = nullptr; }
  virtual void GetMySelectEvent1(data::DataSet*, int, SelectEvent& event) { event = nullptr; }
  // The focused grid; none, with "Выберите таблицу", when no grid has the focus.
  virtual DBGrid* GetActiveGrid();
  // The ten hints of a navigator: first, prior, next, last, add, delete, edit, save, cancel, refresh.
  virtual void SetNavigatorHints(DBNavigator* navigator);
  virtual void DynamicAssignGridIntClass(DBGrid* grid, GridIntClass& cls);
  virtual void BeforeSetupComponents() {}
  virtual void CountChanged(data::DataSet*, int) {}
  virtual void SetDefaultBeforeDelete(data::DataSet* query);
  virtual void UpdateGridActions(data::DataSet* dataSet);
  virtual void SubscribeSetup();
  virtual void UnsubscribeSetup();
  virtual void PrepareQueryMacros(data::DataSet*, const data::Macro&) {}
  virtual void SettLabel(QLabel*) {}
  // Disabled edits get the button-face colour; enabled read-only ones beep on a key press.
  virtual void SettEdit(QLineEdit* edit);
  virtual void SettToolBar(QToolBar* toolBar);
  virtual void SettDBGrid(DBGrid* grid);
  // The framework's glyphs, SetNavigatorHints, and no translation. Its delete goes through the
  // dataset, so DataSetBeforeDelete decides.
  virtual void SettNavigator(DBNavigator* navigator);
  virtual void FillFilterItems(QStringList& items);
  virtual void SaveFormSettings() {}
  // The beep of a refused command (check all without a check field).
  virtual void Beep();

  // --- Grids and check marks -----------------------------------------------------------------------
  void AssignInterfacedClass(DBGrid* grid, GridIntClass& cls);
  IDBGrid* CreateGridInterface(DBGrid* grid);
  // Whether the grid's dataset has a visible check field; `intf` is the grid's interface or none.
  bool GetGridInterface(QWidget* grid, IDBGrid*& intf);
  [[nodiscard]] QWidget* FindGridOfDataSet(data::DataSet* dataSet) const;
  [[nodiscard]] data::DataSet* FindDetailDataSet(data::DataSet* dataSet) const;
  void CheckAll(QWidget* grid);
  void UncheckAll(QWidget* grid);
  void InvertCheck(QWidget* grid);
  // Toggles the mark of the current row and posts it; a row being inserted is left alone.
  void SetRCheck(data::DataSet* dataSet);
  bool DoCheckIfNeed(GridField field);
  void GridCellClick(IDBGrid& grid, GridField field);
  bool DrawGridCell(IDBGrid& grid, QPainter& painter, const QStyleOptionViewItem& state, const QRect& rect,
                    GridField field);
  static void DrawCheck(QPainter& painter, const QRect& rect, const QString& label, bool checked);
  static void DrawInactiveCheck(QPainter& painter, const QRect& rect, const QString& label);
  void SetFieldTags(data::DataSet* dataSet);
  void RememberFoundField(data::DataSet* dataSet, int field);
  [[nodiscard]] int FoundField(const data::DataSet* dataSet) const;

  // --- Messages ------------------------------------------------------------------------------------
  void ShowBox(const QString& text, const QString& caption, int kind);
  void ShowKind(const QString& text, int kind);
  void ShowError(const QString& text);
  // The prepare error of a query in the set-up pass (shown as an error box).
  [[nodiscard]] QString PrepareErrorText(const data::DataSet& query, const QString& message) const;
  [[nodiscard]] static QString DescribeDataSet(const data::DataSet& query);
  // The text of a connection the window's own session was asked for.
  [[nodiscard]] QString AnotherBeforeConnect() const;

  // --- Named children ---------------------------------------------------------------------------
  FormSession* MainSession;
  data::DataSet* OraQuery1;
  QObject* ImageList1;
  QMenu* PopupMenu1;
  QObject* ActionList1;
  QAction* EmptyAction;
  QAction* EmptyAction1;
  QAction* pFind;
  QAction* pSort;
  QAction* pReport;
  QAction* pFilter;
  QAction* pFirst;
  QAction* pPrev;
  QAction* pNext;
  QAction* pLast;
  QAction* pRefresh;
  QAction* pFind1;
  QAction* pSort1;
  QAction* pReport1;
  QAction* pFilter1;
  QAction* N1;
  QAction* pFirst1;
  QAction* pPrev1;
  QAction* pNext1;
  QAction* pLast1;
  QAction* pRefresh1;

  void LoadGlyphs() override;
  void SetTexts() override;
  void FormCreate() override;
  void FormShow() override;
  // OnCloseQuery: false, with the busy text, while the window is still being made.
  virtual bool FormCloseQuery();
  virtual void FormClose();
  void ActionList1Update();
  // The popup opens only over a focused grid.
  void PopupAt(const QPoint& globalPos);

 protected:
  void PrepareForm();
  void SetupComponents();
  void RegisterLateComponents();
  void CheckGridHints();
  // Every dataset of the window gets the session and schema (when the window was given a session).
  void AssignSessionAndSchema(const std::vector<data::DataSet*>& datasets);

  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  // Read-only edits set up by SettEdit beep on a key press.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString mode_;
  db::Session* session_ = nullptr;
  QString schema_;
  bool assign_ = false;
  bool constructed_ = false;
  bool canClose_ = false;
  QString busyText_;
  bool settingsSaved_ = false;
  bool busy_ = false;
  bool sqlFilterButtonsAllowed_ = false;
  QString checkFieldName_ = "RCHECK";
  QPointer<data::DataSet> mainQuery_;
  FuncAccessList accessList_;
  TDBIntList gridInterfaces_;
  std::vector<std::unique_ptr<TDBGridOfQuery>> sqlFilterButtons_;
  std::unique_ptr<TScrollComponentList> scrollList_;
  std::unique_ptr<TChkStateList> counts_;
  std::vector<std::pair<QPointer<data::DataSet>, int>> foundFields_;
  std::vector<QPointer<data::DataSet>> preparedDataSets_;

  void NavigateActive(void (*move)(data::DataSet&));
  [[nodiscard]] data::DataSet* ActiveGridDataSet();
  [[nodiscard]] IDBGrid* InterfaceOf(QWidget* grid) const;
  void RunSelect(QWidget* grid, int mode);
  void SetUpQuery(data::DataSet* query);
  void PrepareForGrid(IDBGrid& intf);
  void WatchForActionUpdate(data::DataSet* dataSet);
  [[nodiscard]] std::vector<data::DataSet*> DataSets() const;
  QAction* MakeAction(const char* name, int image, const QKeySequence& shortcut, std::function<void()> body = {});

 protected:
  // The access functions the window registers in InitAccessList, in order.
  void RegisterAccess(FuncAccessList::Function function) { accessList_.Register(std::move(function)); }
};

}  // namespace jvr::comunits

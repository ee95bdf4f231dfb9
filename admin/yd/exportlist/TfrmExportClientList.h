#pragma once

#include <string>
#include <vector>

#include "ComUnits/forms/MainJvr.h"
#include "admin/yd/exportlist/ExportChoices.h"
#include "admin/yd/exportlist/ExportListQueries.h"

class QMenu;
class QPushButton;

namespace jvr::comunits {
class DBNavigator;
class RadioGroupBox;
}  // namespace jvr::comunits

namespace jvr::db {
class Session;
}  // namespace jvr::db

namespace jvr::ydadmin {

// "Список выгружаемых клиентов": the clients in web state 1, each with a check mark that is its
// stored export flag. Every change of a mark is written to the database at once; the list itself
// keeps its edits local (the mark shown is always the one read back from the database).
class TfrmExportClientList : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  // The window over `session`, its lists on the views of `schema` (a plain identifier).
  TfrmExportClientList(QWidget* owner, const QString& schema, db::Session* session, bool bonusClub);
  ~TfrmExportClientList() override;

  void FormCreate() override;
  // The RCHECK column is painted as a check box on the button face.
  [[nodiscard]] std::unique_ptr<comunits::TGridInterfaced> AssignGridInterface(comunits::DBGrid* grid) override;

  // Chooses the list (bonus club, else with the loyalty module when `isTqn`, else the YD clients
  // alone), puts it on the grid and opens it.
  void OpenClientList(bool isTqn);
  // Selects the source item the database allows (the bonus club alone on a bonus-club database,
  // else "YD и TQN" with the bonus-club item disabled) and applies the filters.
  void FormShow();
  // Builds the client filter from the radio groups and switches filtering on.
  void ApplyFilters();

  // Chooses the current client for the export, or takes it back, and reads its row again.
  void SetExportToWeb();
  // "Выделить все" (1), "Снять выделение" (0) or "Обратить выделение" (-1) over the rows shown:
  // the clients whose mark changes are collected first and written in one unit of work, then the
  // list is read again at the same row number. A refused write changes no client; the list is read
  // again then too and the error goes on to the caller.
  void SetAllChecks(int target);

  [[nodiscard]] bool BonusClub() const noexcept { return bonusClub_; }
  [[nodiscard]] data::DataSet* ClientsQuery() const noexcept { return clientsQuery_; }

  data::DataSet* oqNoTQN;
  data::DataSet* oqIsTQN;
  data::DataSet* oqBonusClub;
  comunits::DBGrid* dbgClients;
  comunits::DBNavigator* dbnClients;
  QAction* acSelAll;
  QAction* acDeSelAll;
  QAction* acInvSel;
  QMenu* pmGrid;
  QWidget* pnlRight;
  comunits::RadioGroupBox* rgClientsType;
  comunits::RadioGroupBox* rgChecks;
  comunits::RadioGroupBox* rgSrc;
  comunits::RadioGroupBox* rgState;
  QPushButton* btnExit;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  db::Session& session_;
  std::string schema_;
  bool bonusClub_;
  ClientList queryKind_ = ClientList::NoTQN;
  data::DataSet* clientsQuery_ = nullptr;
  bool shown_ = false;

  comunits::RadioGroupBox* MakeRadioGroup(const char* name, const std::string& caption,
                                          const std::vector<const std::string*>& items, int selected);
  void ApplyFieldTexts(data::DataSet& query);
  void UpdateActions();
  [[nodiscard]] ExportClient RowClient(int row) const;
  // Reads the client of the current row again and shows what the database holds for it.
  void RereadCurrentRow();
  void ToggleCurrent();
};

}  // namespace jvr::ydadmin

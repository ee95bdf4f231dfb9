#pragma once

#include <cstdint>

#include <QVariant>

#include "ComUnits/forms/MainBaseForm.h"

class QToolBar;

namespace jvr::comunits {
class DBGrid;
class DBNavigator;
}  // namespace jvr::comunits

namespace jvr::webadmin {

// "Региональные администраторы": the managers, and the emitents assigned to the current one.
// Creates managers, changes their passwords, deletes them (with their assignments), assigns and
// removes emitents. Every change is a unit of work of its own; a refusal is shown in the program's
// words and the lists are read again whatever happened.
class TfmManager : public comunits::TMainBaseForm {
  Q_OBJECT
 public:
  TfmManager(QWidget* owner, const QString& schema, db::Session* session);

  void FormShow() override;
  void SetTexts() override;
  // Opens the managers; the emitents follow the current one.
  void OpenLists();

  void AddManagerClick();
  void EditPasswordClick();
  void DeleteManagerClick();
  void AddEmitentClick();
  void DeleteEmitentClick();
  void UpdateActions();

  data::DataSet* qryManagers;
  data::DataSet* qryEmitents;
  QToolBar* tbManagers;
  comunits::DBNavigator* dbnManagers;
  QAction* actAddManager;
  QAction* actEditPassword;
  QAction* actDeleteManager;
  comunits::DBGrid* grdManagers;
  QToolBar* tbEmitents;
  comunits::DBNavigator* dbnEmitents;
  QAction* actAddEmitent;
  QAction* actDeleteEmitent;
  comunits::DBGrid* grdEmitents;

 private:
  [[nodiscard]] std::int64_t CurrentManager() const;
  // The key of the row after the current one, or, on the last row, of the one before.
  [[nodiscard]] static QVariant NeighbourKey(const data::DataSet& list, const char* field);
  static void Reopen(data::DataSet& list, const char* field, const QVariant& key);
  void ShowError(const std::string& text);
  void SetColumnTitles();
};

}  // namespace jvr::webadmin

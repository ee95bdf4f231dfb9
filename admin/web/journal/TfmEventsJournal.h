#pragma once

#include <QDateTime>

#include "ComUnits/forms/MainBaseForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace jvr::comunits {
class DBGrid;
class DBNavigator;
class TScrollDateTime;
}  // namespace jvr::comunits

namespace jvr::webadmin {

// The window "Журнал событий": read-only, the administrative events of the web database over a
// date range, with the value of the changed parameter before and after (decoded) below the list.
class TfmEventsJournal : public comunits::TMainBaseForm {
  Q_OBJECT
 public:
  // `languageId`: the language of the event types and parameter names.
  TfmEventsJournal(QWidget* owner, const QString& schema, db::Session* session, int languageId);

  void FormShow() override;
  void SetTexts() override;
  void DynamicAssignGridIntClass(comunits::DBGrid* grid, comunits::GridIntClass& cls) override;

  void SetPeriod(const QDateTime& begin, const QDateTime& end);
  // "Задать фильтр": the list read again for the date range.
  void SetFilterClick();

  comunits::TScrollDateTime* sdtEventsFilter;
  QPushButton* btnSetFilter;
  QAction* acSetFilter;
  QToolBar* tbEvents;
  comunits::DBNavigator* DBNavigator1;
  comunits::DBGrid* dbgrdEventsJournal;
  QGroupBox* rgbEventDesc;
  QLabel* lblValueBefore;
  QLabel* lblValueAfter;
  QLineEdit* edValueBefore;
  QLineEdit* edValueAfter;

 private:
  int languageId_;

  void SetColumnTitles();
  void ShowValues();
};

}  // namespace jvr::webadmin

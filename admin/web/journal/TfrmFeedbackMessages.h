#pragma once

#include "ComUnits/forms/MainBaseForm.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {
class DBGrid;
class DBNavigator;
class TScrollDateTime;
}  // namespace jvr::comunits

namespace jvr::webadmin {

// The window "Обращения пользователей": read-only, the messages portal users sent through the
// feedback form over a date range and of one type (or every type), with the text of the current
// message below the list. Names and texts show with their "\u" escapes decoded.
class TfrmFeedbackMessages : public comunits::TMainBaseForm {
  Q_OBJECT
 public:
  // `languageId`: the language the type names are shown in.
  TfrmFeedbackMessages(QWidget* owner, const QString& schema, db::Session* session, int languageId);

  void FormShow() override;
  void SetTexts() override;
  void DynamicAssignGridIntClass(comunits::DBGrid* grid, comunits::GridIntClass& cls) override;
  // Ctrl+Delete is swallowed: no message is deleted from the list.
  void GridKeyDown(comunits::IDBGrid& grid, int& key, Qt::KeyboardModifiers shift) override;

  // The types of the choice ("all" first), read again; "all" chosen.
  void LoadMessageTypes();
  // The messages of the date range and the chosen type, read again.
  void OpenMessages();
  // The type id of the chosen item (-1 all).
  [[nodiscard]] int ChosenTypeId() const;

  QLabel* lblMessageType;
  QComboBox* cbMessageTypes;
  comunits::TScrollDateTime* scrldtmEventsFilter;
  QAction* acSetFilter;
  QPushButton* btnSetFilter;
  QToolBar* tbMessages;
  comunits::DBNavigator* DBNavigator1;
  comunits::DBGrid* dbgFeedbackMessages;
  QGroupBox* gbEventDesc;
  QPlainTextEdit* mmTextMsg;
  data::DataSet* oqMessageTypes;

 private:
  int languageId_;
  bool loadingTypes_ = false;

  void SetColumnTitles();
  void ShowText();
};

}  // namespace jvr::webadmin

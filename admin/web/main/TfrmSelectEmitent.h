#pragma once

#include "ComUnits/forms/MainJvr.h"

class QPushButton;

namespace jvr::comunits {
class DBGrid;
}  // namespace jvr::comunits

namespace jvr::webadmin {

// The emitent choice: "[number, filial] name" of every emitent of the list, by emitent and filial
// number, with the grid dialogs. "Выбрать" or a double click closes it with the current emitent.
class TfrmSelectEmitent : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  // `emitents` is a list of the window's own (see SetUpEmitentChoice), open on the session.
  TfrmSelectEmitent(QWidget* parent, data::DataSet& emitents);
  ~TfrmSelectEmitent() override;

  void FormCreate() override;
  // The web id of the current row; -1 on an empty list.
  [[nodiscard]] int SelectedEmitent() const;

  comunits::DBGrid* grEmitents;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  data::DataSet& emitents_;
};

// The choice's list: EMITENT_ID_WEB, EMITENT_CAPTION ("[number, filial] name", EMITENT_CAPTION_ANSI
// decoded), EMITENT_NUMBER, FILIAL_NUMBER, through get_selected_emitent with P_ALL_EMITENT and
// P_MANAGER_ID.
void SetUpEmitentChoice(data::DataSet& emitents);

}  // namespace jvr::webadmin

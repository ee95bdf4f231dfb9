#pragma once

#include "ComUnits/forms/BaseForm.h"

class QPushButton;

namespace jvr::comunits {

class ButtonPanel;

// What a program's main window asks of the list window it shows.
class IMainBaseForm {
 public:
  virtual ~IMainBaseForm() = default;
  virtual void SetSession(db::Session* session) = 0;
  virtual void DoFind() = 0;
  virtual void DoSort() = 0;
  virtual void DoReport() = 0;
  virtual void DoFilter() = 0;
  virtual void RefreshData() = 0;
  virtual void SetShema(const QString& schema) = 0;
};

// A data window that lists rows and is closed with one button ("Выход" at the bottom right).
// The window's content goes into pnlClient.
//
// The window never holds a transaction open: statements of its session commit one by one, and
// changes that must stand or fall together go through a db::UnitOfWork around the action that makes
// them. Closing the window therefore commits nothing (a unit of work its creator opened on the same
// session is left to the creator).
class TMainBaseForm : public TBaseForm, public IMainBaseForm {
  Q_OBJECT
 public:
  TMainBaseForm(QWidget* owner, const QString& schema, db::Session* session, const QString& mode = {});

  void LoadGlyphs() override;
  void SetTexts() override;
  void OkBtnClick();

  // Runs the main query again, staying on the same row when it is still there.
  void RefreshData() override;
  void SetSession(db::Session* session) override { TBaseForm::SetSession(session); }
  void DoFind() override { TBaseForm::DoFind(); }
  void DoSort() override { TBaseForm::DoSort(); }
  void DoReport() override { TBaseForm::DoReport(); }
  void DoFilter() override { TBaseForm::DoFilter(); }
  void SetShema(const QString& schema) override { TBaseForm::SetShema(schema); }

  QWidget* pnlClient;
  ButtonPanel* Panel1;
  QPushButton* OkBtn;
};

}  // namespace jvr::comunits

#pragma once

#include <cstdint>

#include "ComUnits/forms/BaseForm.h"

class QFrame;
class QPushButton;

namespace jvr::comunits {

class ButtonPanel;

// A data window used as an edit dialog: OkBtn ("Применить") and CancelBtn ("Отменить") at the
// bottom, 40 pixels apart around the middle unless the window keeps their designed places. Mode 1
// is view only: one button that closes the window. Other modes are the windows' own.
//
// Made by MakeForm<Dialog>(owner, Mode, KeepButtons, schema, session): the whole data-window
// construction runs first, then KeepButtons and SetMode.
class TDlgBaseForm : public TBaseForm {
  Q_OBJECT
 public:
  TDlgBaseForm(QWidget* owner, std::uint8_t Mode, bool KeepButtons, const QString& schema, db::Session* session);

  void RunCreateHooks() override;
  void LoadGlyphs() override;
  void FormCreate() override;
  void FormShow() override;

  void SetMode(std::uint8_t Mode);
  [[nodiscard]] std::uint8_t Mode() const noexcept { return mode_; }
  [[nodiscard]] bool KeepButtons() const noexcept { return keepButtons_; }
  virtual int GetButtonsGap() { return 40; }

  QWidget* pnlClient;
  ButtonPanel* Panel1;
  QFrame* BaseBevelDlg;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;

 private:
  std::uint8_t mode_ = 0;
  bool keepButtons_ = false;
  std::uint8_t requestedMode_;
  bool requestedKeep_;
  int gap_ = 40;
};

}  // namespace jvr::comunits

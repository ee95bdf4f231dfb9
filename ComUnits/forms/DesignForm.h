#pragma once

#include "ComUnits/forms/ComBaseForm.h"

class QFrame;
class QPushButton;
class QWidget;

namespace jvr::comunits {

// A small dialog of the data-window family: a client area and, at the bottom, a 41-pixel panel
// with a top line and the buttons OkBtn ("Применить") and CancelBtn ("Отменить"), 100 by 30.
class TDesignForm : public TComBaseForm {
  Q_OBJECT
 public:
  explicit TDesignForm(QWidget* parent = nullptr);

  void LoadGlyphs() override;
  void SetTexts() override;

  // A button without an action gets the glyph and the caption (its own when Caption is empty).
  void SetButtonDefaults(QPushButton* Button, const QString& Caption, int ResId);
  void SetButtonGlyph(QPushButton* Button, const QString& Caption, int ResId);

  QWidget* pnlClient;
  QWidget* pnlButtons;
  QFrame* BaseBevelDlg;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;
};

}  // namespace jvr::comunits

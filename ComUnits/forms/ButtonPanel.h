#pragma once

#include <QWidget>

class QFrame;
class QPushButton;

namespace jvr::comunits {

// The 41-pixel bottom panel of the data windows' button rows. Its buttons are placed by hand (the
// windows compute their places); a button anchored right keeps its distance from the right edge
// when the panel's width changes. The one exception to the window margin (WindowMargins.h) at the
// bottom: the data windows keep their design's panel, 6 pixels from its top line to the buttons and
// 5 from the buttons to the bottom edge.
class ButtonPanel : public QWidget {
  Q_OBJECT
 public:
  explicit ButtonPanel(QWidget* parent, const QString& name = "Panel1");

  // A 100 by 30 button at (left, 6).
  QPushButton* AddButton(const QString& name, const QString& caption, int left);
  // Anchors a button right, `gap` pixels from the right edge to its left side, or (gap < 0) top-left
  // only where it is.
  static void SetAnchorRight(QPushButton* button, int gap);
  [[nodiscard]] static bool AnchoredRight(const QPushButton* button);

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// Lays a form out as its client area "pnlClient" (stretching) above the bottom `panel`; answers the
// client area.
QWidget* LayOutClientAbove(QWidget* form, QWidget* panel);
// The sunken top line "BaseBevelDlg" of a button panel.
QFrame* MakeBaseBevel(QWidget* panel);

}  // namespace jvr::comunits

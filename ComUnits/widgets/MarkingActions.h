#pragma once

class QAction;
class QLabel;
class QToolBar;

namespace jvr::comunits {

// The framework glyphs of a list's three marking actions, one form in every window: a ticked box
// marks every row, an empty box clears every mark, a half-filled box turns every mark over. They
// differ from the tick and cross of a dialog's apply and cancel (ButtonRow::kApplyGlyph,
// kCancelGlyph), which also stand for accepting and refusing.
constexpr int kMarkAllGlyph = 10;
constexpr int kClearMarksGlyph = 11;
constexpr int kInvertMarksGlyph = 12;

// Gives the three marking actions their glyphs and puts them at the end of `bar` (in the order
// given), each as its glyph alone with its caption as the tool tip; the bar's fit rule keeps them
// so. Where a window marks more than one column, `column` names the column these three mark: a
// label put before them (its text the window's to set), so that each trio reads as its own; the
// label's action on the bar is answered, for the window to show and hide with the three.
QAction* AddMarkingActions(QToolBar& bar, QAction* all, QAction* none, QAction* invert, QLabel* column = nullptr);

}  // namespace jvr::comunits

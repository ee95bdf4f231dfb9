#pragma once

class QToolBar;

namespace jvr::comunits {

// A tool bar shows every action it holds. When its buttons with their captions need more room than
// the bar has, the buttons that have a glyph show the glyph alone, from the last one back, until
// every button fits; a caption so left out stays the button's tool tip. As the bar grows the
// buttons take their captions back. A button the window shows as its glyph alone on a captioned bar
// (QToolButton::setToolButtonStyle, as the marking actions of MarkingActions.h) keeps its glyph alone. A button without
// a glyph always shows its caption: a bar whose captions still do not fit needs shorter ones (an action's icon text,
// its full text the tool tip).
void FitToolBar(QToolBar& bar);
// Fits the bar now and whenever it is resized or an action of it is added, removed or changed.
// Once per bar; calling it again does nothing.
void KeepToolBarFitted(QToolBar& bar);

}  // namespace jvr::comunits

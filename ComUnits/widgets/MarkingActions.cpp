/*
 * Adds the optional column label and then the three marking actions to a tool bar, giving each
 * action its glyph and an icon-only button.
 */
#include "ComUnits/widgets/MarkingActions.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <utility>

#include "ComUnits/glyphs/Glyphs.h"

namespace jvr::comunits {

QAction* AddMarkingActions(QToolBar& bar, QAction* all, QAction* none, QAction* invert, QLabel* column) {
  // The label goes in first so it stands before the three; without one the result is nullptr.
  QAction* label = column ? bar.addWidget(column) : nullptr;
  const std::pair<QAction*, int> marks[] = {
      {all, kMarkAllGlyph}, {none, kClearMarksGlyph}, {invert, kInvertMarksGlyph}};
  for (const auto& [mark, glyph] : marks) {
    // All three actions are dereferenced, so none may be null.
    mark->setIcon(GlyphIcon(glyph));
    bar.addAction(mark);
    // The bar makes a tool button per action; setting icon-only here leaves the caption only as
    // the tool tip.
    if (auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(mark)))
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
  return label;
}

}  // namespace jvr::comunits

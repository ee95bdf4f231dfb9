#pragma once

#include <vector>

#include <QIcon>
#include <QPixmap>

class QAbstractButton;

namespace jvr::comunits {

// The tool-button glyphs of the framework, compiled into the program (so always "loaded"): each id
// a two-state bitmap, normal and disabled side by side. Ids: 1-12 the data-window actions, 51 apply,
// 52 cancel, 53 close, 101-110 the navigator (first, prior, next, last, refresh, insert, edit,
// delete, post, cancel).
[[nodiscard]] bool ResLibLoaded() noexcept;
// The bitmap of an id; null for an unknown id.
[[nodiscard]] QPixmap LoadGlyph(int id);
// Both states as an icon.
[[nodiscard]] QIcon GlyphIcon(int id);
// The ten navigator buttons in the order First, Prior, Next, Last, Insert, Delete, Edit, Post,
// Cancel, Refresh get their glyphs.
void LoadNavigatorGlyphs(const std::vector<QAbstractButton*>& buttons);

}  // namespace jvr::comunits

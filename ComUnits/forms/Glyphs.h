#pragma once

#include <QIcon>

namespace jvr {

// The framework's button glyphs by their resource number (51 apply, 52 cancel, 53 exit, 101-110
// the navigator's first, prior, next, last, refresh, insert, edit, delete, post, cancel); a null
// icon for any other number.
[[nodiscard]] QIcon FrameworkGlyph(int resId);

}  // namespace jvr

#pragma once

#include <QIcon>

namespace jvr::comunits {

// The framework's button glyph of a resource number (51 apply, 52 cancel, 53 close, 101-110 the
// navigator): the glyph set of ComUnits/glyphs; a null icon for an unknown number.
[[nodiscard]] QIcon FrameworkGlyph(int resId);

}  // namespace jvr::comunits

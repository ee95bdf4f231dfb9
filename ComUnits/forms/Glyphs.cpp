/*
 * Provides the forms' button glyphs by passing the resource number straight to the glyph set.
 */
#include "ComUnits/forms/Glyphs.h"

#include "ComUnits/glyphs/Glyphs.h"

namespace jvr::comunits {

QIcon FrameworkGlyph(int resId) { return GlyphIcon(resId); }

}  // namespace jvr::comunits

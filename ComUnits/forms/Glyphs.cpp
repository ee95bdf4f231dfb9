#include "ComUnits/forms/Glyphs.h"

#include "ComUnits/glyphs/Glyphs.h"

namespace jvr {

QIcon FrameworkGlyph(int resId) { return GlyphIcon(resId); }

}  // namespace jvr

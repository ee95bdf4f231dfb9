#pragma once

#include <QVariant>

#include "ComUnits/data/FieldType.h"

namespace jvr::data {

// The one check-mark rule: how a check-mark field ("RCHECK", "ISVISIBLE") shows a mark by its
// type. A text field is checked by "+" (unchecked "-"), an integer or float field by 1 (0), a
// boolean field by true (false); a field of any other type is never checked and has no value
// to set.
[[nodiscard]] bool IsChecked(TypeOid type, const QVariant& value);
// The value that sets (or clears) the mark; invalid for a type without marks.
[[nodiscard]] QVariant CheckValue(TypeOid type, bool checked);

}  // namespace jvr::data

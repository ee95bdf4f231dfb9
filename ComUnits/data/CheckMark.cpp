/*
 * Maps check marks to and from field values by the field's type class, as the header's rule lays
 * out.
 */
#include "ComUnits/data/CheckMark.h"

namespace jvr::data {

bool IsChecked(TypeOid type, const QVariant& value) {
  // A null or invalid value is never checked, whatever the type.
  if (value.isNull() || !value.isValid()) return false;
  switch (ClassOf(type)) {
    case TypeClass::Text:
      return value.toString() == "+";
    case TypeClass::Integer:
      return value.toLongLong() == 1;
    case TypeClass::Float:
      // The comparison is exact, so 0.9999 counts as unchecked.
      return value.toDouble() == 1.0;
    case TypeClass::Boolean:
      return value.toBool();
    case TypeClass::DateTime:
      return false;
  }
  return false;
}

QVariant CheckValue(TypeOid type, bool checked) {
  switch (ClassOf(type)) {
    case TypeClass::Text:
      return QString(checked ? "+" : "-");
    case TypeClass::Integer:
    case TypeClass::Float:
      // A float field also gets the integer 1 or 0.
      return checked ? 1 : 0;
    case TypeClass::Boolean:
      return checked;
    case TypeClass::DateTime:
      return {};
  }
  // Reached only for a type class outside the listed cases, and gives an invalid value like
  // DateTime.
  return {};
}

}  // namespace jvr::data

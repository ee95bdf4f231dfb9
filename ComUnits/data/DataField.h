#pragma once

#include <QString>

#include "ComUnits/data/FieldType.h"

namespace jvr::data {

// Where a field's value comes from: a column of the rows, a value a handler computes after each
// fetch and post (the "_ANSI" decodings), or a value looked up in another dataset by a key field.
enum class FieldKind { Data, Calculated, Lookup };

// The description of one field of a dataset. Names are upper case; a dataset finds fields by
// name in any letter case.
struct FieldDef {
  QString name;
  QString serverName;  // the column's name as the server spells it (data fields)
  TypeOid type = oid::kText;
  QString label;  // the column title; the name when empty
  int width = 0;  // display width in characters; 0 lets the view choose
  bool visible = true;
  bool stretch = false;         // the grid's column that takes the room to spare (and gives way first)
  bool midnightAsDate = false;  // a date-time with no time of day shows as its date alone
  int decimals = -1;            // a fractional number shown at this many places; -1: as many as it has
  FieldKind kind = FieldKind::Data;
  bool readOnly = false;
  int tag = 0;  // the grid dialogs' flags (what may be sorted, filtered, found)

  // Calculated fields filled by the dataset itself: the field whose "\u" escapes this one shows
  // decoded (the "_ANSI" fields).
  QString decodes;

  // Lookup fields: the value of `lookupResult` in the row of `lookupDataSet` whose
  // `lookupKey` equals this dataset's `keyField`.
  QString keyField;
  QString lookupKey;
  QString lookupResult;

  [[nodiscard]] QString DisplayLabel() const { return label.isEmpty() ? name : label; }
};

// A read-only calculated field known by its name alone, as DataSet::AddCalculatedField takes it for
// a value its handler computes from the row (a shown text, a joined caption).
[[nodiscard]] inline FieldDef CalculatedField(const QString& name) {
  FieldDef field;
  field.name = name;
  field.kind = FieldKind::Calculated;
  field.readOnly = true;
  return field;
}

}  // namespace jvr::data

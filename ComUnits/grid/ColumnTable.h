#pragma once

#include <vector>

#include <QString>

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {

// One row of a list window's column table: how a field of its dataset shows in the grid.
// Written with designated initializers, e.g.
//   {.field = "CLIENT_NAME", .text = Q(rstrClientName), .width = 30, .stretch = true}
//   {.field = "CLIENT_WHO", .hidden = true}
struct GridColumn {
  QString field;                // the dataset's field name (any letter case)
  QString text;                 // the title, a vocabulary text ("\n" breaks it); empty keeps the field's label
  int width = 0;                // preferred width in characters of the grid's font; 0 keeps the field's own
  bool hidden = false;          // not shown (the dialogs may still offer it, see SetFieldTags)
  bool stretch = false;         // takes the grid's room to spare; gives way like a text column when room is short
  bool midnightAsDate = false;  // a column of dates: a date-time with no time of day shows as its date
  int decimals = -1;            // a column of fractional numbers shown at this many places (-1: as stored)
};

// A window's columns, in any order (the grid keeps the dataset's field order).
using ColumnTable = std::vector<GridColumn>;

// Puts a column table on a dataset's fields: each field named gets the row's title, preferred width,
// visibility, stretch, date display and decimal places; a row naming a field the dataset lacks is passed over (a
// window's queries differ in their columns); fields the table does not name keep what they have.
// The grid over the dataset lays itself out again once (DataSet::fieldsChanged). Run it again
// after the texts change.
void ApplyColumnTable(data::DataSet& dataSet, const ColumnTable& table);

// A long column title on several lines: broken at blanks into lines of at most `longest` characters
// (a longer word keeps a line to itself), so that a short column need not be as wide as its title.
[[nodiscard]] QString TitleLines(const QString& title, int longest);

}  // namespace jvr::comunits

"""Prints a workbook as openpyxl reads it, one fact a line (tab separated), for the report tests:
   sheet<TAB>name                    each sheet, in order
   cell<TAB>A1<TAB>kind<TAB>value    each cell holding a value: kind n (number), d (date, ISO), s (text)
   merged<TAB>A1:F1                  each merged range of the first sheet
   dimension<TAB>A1:F9               the first sheet's dimension
   print<TAB>$A$1:$F$9                the first sheet's print area (its ranges), when it has one
   wrap<TAB>A2                       each cell of the first sheet holding a value whose text wraps
   title<TAB>text                    the workbook's title, when it has one
   created<TAB>2025-04-02T09:08:07   the workbook's creation date (UTC), when it has one
   modified<TAB>...                  its modification date (UTC), when it has one
Texts are written with backslash escapes for line breaks, tabs and backslashes."""
import sys
import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
for name in book.sheetnames:
    print("sheet\t" + name)
sheet = book.worksheets[0]


def escape(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t")


wrapped = []
for row in sheet.iter_rows():
    for cell in row:
        value = cell.value
        if value is None:
            continue
        if cell.alignment is not None and cell.alignment.wrap_text:
            wrapped.append(cell.coordinate)
        if cell.is_date:
            print("cell\t%s\td\t%s" % (cell.coordinate, value.isoformat()))
        elif isinstance(value, (int, float)):
            print("cell\t%s\tn\t%s" % (cell.coordinate, repr(value)))
        else:
            print("cell\t%s\ts\t%s" % (cell.coordinate, escape(str(value))))
for merged in sorted(str(r) for r in sheet.merged_cells.ranges):
    print("merged\t" + merged)
print("dimension\t" + sheet.dimensions)
area = sheet.print_area
if area:
    print("print\t" + (",".join(area) if isinstance(area, (list, tuple)) else str(area)))
for coordinate in wrapped:
    print("wrap\t" + coordinate)
properties = book.properties
if properties.title:
    print("title\t" + escape(properties.title))
if properties.created:
    print("created\t" + properties.created.isoformat())
if properties.modified:
    print("modified\t" + properties.modified.isoformat())

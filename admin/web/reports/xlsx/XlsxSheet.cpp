/*
 * Fills one template worksheet with a report's rows and returns the worksheet's new XML, its last
 * written row and its last column. SheetFiller::Fill parses the part and refuses sheets with
 * formulas or elements that cannot move with rows. It turns the layout's enabled bands into a plan
 * of copies: the header, then for each group its header, details and footer, then the summary.
 * Each copy gets the next free output row, starting at 1. The rows are then rebuilt from that
 * plan, with placeholders replaced. Merged cells, the dimension and the selection are adjusted to
 * the new row numbers, and page breaks are dropped.
 */
#include "admin/web/reports/xlsx/XlsxSheet.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "admin/web/reports/xlsx/XlsxCells.h"
#include "admin/web/reports/xlsx/XlsxXml.h"

namespace jvr::webadmin::xlsx {
namespace {

enum class BandKind { Header, GroupHeader, Detail, GroupFooter, Summary };

// A band that the layout switches on, with its rows on the template sheet.
struct Band {
  BandKind kind;
  RowRange rows;
};

// One written copy of a band: the template's rows first..last become out..out + (last - first).
struct BandCopy {
  // Points into bands_, so bands_ must not grow once copies have been planned, or these pointers
  // would dangle.
  const Band* band = nullptr;
  int out = 0;
  int record = -1;   // the row whose fields the band shows (-1: no row)
  // sumBegin..sumEnd is a half-open range of data row indices: a detail copy of row 4 sums over
  // 4..5, a group over its own rows, and the header and summary over all rows.
  int sumBegin = 0;  // the rows its sums run over
  int sumEnd = 0;
};

// What a template sheet may not hold, since it cannot move with the rows the filler inserts.
constexpr std::pair<const char*, const char*> kRefusedElements[] = {
    {"conditionalFormatting", "conditional formats"},
    {"dataValidations", "data validations"},
    {"hyperlinks", "hyperlinks"},
    {"drawing", "drawings"},
    {"legacyDrawing", "drawings"},
    {"legacyDrawingHF", "drawings"},
    {"picture", "drawings"},
    {"tableParts", "tables"},
    {"autoFilter", "an autofilter"},
    {"sortState", "a sort state"},
    {"oleObjects", "embedded objects"},
    {"controls", "controls"},
};

// A placeholder: "{{Name}}" a dictionary entry, "{{=FIELD}}" a field, "{{SUM(FIELD)}}" a sum.
struct Token {
  enum Kind { Dictionary, Field, Sum } kind = Dictionary;
  std::string name;
};

// "=AMOUNT" gives the field AMOUNT and "SUM(AMOUNT)" the sum of AMOUNT. "SUM()" is too short to be
// a sum, so it is read as a dictionary entry of that name.
Token ReadToken(const std::string& inner) {
  if (!inner.empty() && inner.front() == '=') return {Token::Field, inner.substr(1)};
  if (inner.size() > 5 && inner.compare(0, 4, "SUM(") == 0 && inner.back() == ')') {
    return {Token::Sum, inner.substr(4, inner.size() - 5)};
  }
  return {Token::Dictionary, inner};
}

class SheetFiller {
 public:
  // Keeps only references to its arguments, so a filler must not outlive the call that made it, as
  // in FillSheet.
  SheetFiller(const std::string& partName, const ReportLayout& layout, const Dictionary& dictionary,
              const ReportData& data, const std::vector<std::string>& sharedStrings)
      : part_(partName), layout_(layout), dictionary_(dictionary), data_(data), shared_(sharedStrings) {}

  // The order matters: CollectBands sets bands_ and groupField_, PlanCopies needs both, and
  // WriteRows and WriteMerges then walk the planned copies.
  FilledSheet Fill(const std::string& xml) {
    pugi::xml_document document;
    ParsePart(document, part_, xml);
    pugi::xml_node worksheet = document.document_element();
    if (!IsElement(worksheet, "worksheet")) Refuse("no worksheet");
    RefuseUnmovable(worksheet);
    CollectBands();
    PlanCopies();
    pugi::xml_node sheetData = Child(worksheet, "sheetData");
    if (!sheetData) Refuse("no sheet data");
    WriteRows(sheetData);
    WriteMerges(worksheet);
    FilledSheet filled;
    filled.lastRow = nextRow_ - 1;
    filled.lastColumn = SetDimension(worksheet);
    ResetSelection(worksheet);
    // Page breaks name template rows that no longer exist. remove_child on a null node does
    // nothing when the sheet has none.
    worksheet.remove_child(Child(worksheet, "rowBreaks"));
    filled.xml = SavePart(document);
    return filled;
  }

 private:
  const std::string& part_;
  const ReportLayout& layout_;
  const Dictionary& dictionary_;
  const ReportData& data_;
  const std::vector<std::string>& shared_;
  std::vector<Band> bands_;
  std::vector<BandCopy> copies_;
  // Index of the group field in the report data. It stays -1 unless a group header or footer band
  // is on.
  int groupField_ = -1;
  // The next output row. Bands are packed one after another from row 1, and rows in no band are
  // never written.
  int nextRow_ = 1;

  [[noreturn]] void Refuse(const std::string& what) const {
    throw ReportError("The report template's part \"" + part_ + "\" holds " + what +
                      ", which the report filler cannot carry");
  }
  [[noreturn]] void CellError(const std::string& cell, const std::string& what) const {
    throw ReportError("Cell " + cell + " of the template sheet \"" + layout_.sheet + "\" " + what);
  }

  void RefuseUnmovable(const pugi::xml_node& worksheet) const {
    for (const auto& [element, what] : kRefusedElements) {
      if (Child(worksheet, element)) Refuse(what);
    }
    // Any cell with a formula is refused, because its references would not follow the moved rows.
    for (pugi::xml_node row : Child(worksheet, "sheetData").children()) {
      for (pugi::xml_node cell : row.children()) {
        if (IsElement(cell, "c") && Child(cell, "f")) {
          Refuse("a formula (cell " + std::string(cell.attribute("r").value()) + ")");
        }
      }
    }
  }

  void CollectBands() {
    // Bands are listed in report order. Absent bands are skipped, so Find returns null for them.
    const std::pair<const std::optional<RowRange>&, BandKind> all[] = {{layout_.header, BandKind::Header},
                                                                       {layout_.groupHeader, BandKind::GroupHeader},
                                                                       {layout_.detail, BandKind::Detail},
                                                                       {layout_.groupFooter, BandKind::GroupFooter},
                                                                       {layout_.summary, BandKind::Summary}};
    for (const auto& [rows, kind] : all) {
      if (rows) bands_.push_back(Band{kind, *rows});
    }
    // Ranges are inclusive, so a detail band on 9:9 and a footer on 9:10 overlap and are refused.
    for (const Band& a : bands_) {
      for (const Band& b : bands_) {
        if (&a != &b && a.rows.first <= b.rows.last && b.rows.first <= a.rows.last) {
          throw ReportError("The bands of the template sheet \"" + layout_.sheet + "\" overlap");
        }
      }
    }
    // The group field is looked up only when a group band exists. A missing field then fails
    // before any rows are written.
    const bool grouped = Find(BandKind::GroupHeader) || Find(BandKind::GroupFooter);
    if (grouped) {
      groupField_ = data_.FieldIndex(layout_.groupField);
      if (groupField_ < 0) {
        throw ReportError("The report groups on \"" + layout_.groupField + "\", which is none of its fields");
      }
    }
  }

  const Band* Find(BandKind kind) const {
    for (const Band& band : bands_) {
      if (band.kind == kind) return &band;
    }
    return nullptr;
  }

  // A band on 9:10 copied while nextRow_ is 5 lands on rows 5..6 and moves nextRow_ to 7. A band
  // that is switched off takes no rows.
  void Copy(BandKind kind, int record, int sumBegin, int sumEnd) {
    const Band* band = Find(kind);
    if (!band) return;
    copies_.push_back(BandCopy{band, nextRow_, record, sumBegin, sumEnd});
    nextRow_ += band->rows.last - band->rows.first + 1;
  }

  // Header, then per group its header, its rows and its footer, then the summary. A group starts
  // where the group field's value changes in the rows' order.
  void PlanCopies() {
    const int count = static_cast<int>(data_.rows.size());
    // With no rows, the header and summary get record -1, so their field placeholders come out
    // empty and their sums are 0.
    const int first = count > 0 ? 0 : -1;
    Copy(BandKind::Header, first, 0, count);
    int begin = 0;
    // Groups are runs of equal values in the row order. Keys A, A, B, A make three groups, not
    // two, because the rows are not sorted here.
    while (begin < count) {
      int end = begin + 1;
      if (groupField_ >= 0) {
        // Each row must hold a value at the group field's index. Values are compared with the
        // variant's ==, so a number never equals a text.
        const Value& key = data_.rows[begin][groupField_];
        while (end < count && data_.rows[end][groupField_] == key) ++end;
      } else {
        // Without group bands, one pass covers every row and only the details are copied.
        end = count;
      }
      Copy(BandKind::GroupHeader, begin, begin, end);
      for (int row = begin; row < end; ++row) Copy(BandKind::Detail, row, row, row + 1);
      Copy(BandKind::GroupFooter, begin, begin, end);
      begin = end;
    }
    Copy(BandKind::Summary, first, 0, count);
  }

  void WriteRows(pugi::xml_node sheetData) {
    // Template rows keyed by their number. With a duplicate number, emplace keeps the first.
    std::map<int, pugi::xml_node> templateRows;
    for (pugi::xml_node row : sheetData.children()) {
      if (!IsElement(row, "row")) continue;
      const int number = row.attribute("r").as_int();
      if (number <= 0) Refuse("a row without its number");
      templateRows.emplace(number, row);
    }
    // The new sheetData is inserted right after the old one, so it keeps its place among the
    // worksheet's elements and its name, prefix included. Only row elements are carried into it.
    pugi::xml_node written = sheetData.parent().insert_child_after(sheetData.name(), sheetData);
    for (const BandCopy& copy : copies_) {
      for (int source = copy.band->rows.first; source <= copy.band->rows.last; ++source) {
        const auto found = templateRows.find(source);
        // Rows the template leaves out, such as empty ones, are not written, but their numbers
        // stay used because the copy was already placed.
        if (found == templateRows.end()) continue;
        // For a band on 9:10 copied to out 12, template row 10 becomes row 13.
        const int target = copy.out + (source - copy.band->rows.first);
        pugi::xml_node row = written.append_copy(found->second);
        row.attribute("r").set_value(target);
        for (pugi::xml_node cell : row.children()) {
          if (IsElement(cell, "c")) FillCell(cell, target, copy);
        }
      }
    }
    // The old sheetData's attributes are carried over before it is removed.
    for (pugi::xml_attribute attribute : sheetData.attributes()) {
      written.append_attribute(attribute.name()).set_value(attribute.value());
    }
    sheetData.parent().remove_child(sheetData);
  }

  void FillCell(pugi::xml_node cell, int row, const BandCopy& copy) {
    pugi::xml_attribute ref = cell.attribute("r");
    const std::string templateRef = ref.value();
    // Only the row part of a cell's reference changes: C9 copied to row 13 becomes C13. A cell
    // without a reference keeps none, and its errors then name an empty cell.
    if (ref) {
      const auto parsed = ParseCellRef(templateRef);
      if (!parsed) Refuse("the cell reference \"" + templateRef + "\"");
      ref.set_value(FormatCellRef(CellRef{parsed->column, row}).c_str());
    }
    const std::optional<std::string> text = CellText(cell);
    // Cells with no text, or whose text holds no "{{", keep their template content and style
    // untouched.
    if (!text || text->find("{{") == std::string::npos) return;
    WriteValue(cell, Evaluate(*text, templateRef, copy));
  }

  std::optional<std::string> CellText(const pugi::xml_node& cell) const {
    const std::string type = cell.attribute("t").value();
    // The value of a shared string cell is an index into the shared strings. A missing or
    // out-of-range index yields no text, so the cell is left as it is.
    if (type == "s") {
      const int index = Child(cell, "v").text().as_int(-1);
      if (index < 0 || index >= static_cast<int>(shared_.size())) return std::nullopt;
      return shared_[index];
    }
    if (type == "inlineStr") {
      std::string text;
      for (pugi::xml_node node : Child(cell, "is").children()) {
        if (IsElement(node, "t")) text += node.text().get();
        if (IsElement(node, "r")) text += Child(node, "t").text().get();
      }
      return text;
    }
    // A "str" cell's text is read from its v element. Number, boolean and untyped cells yield no
    // text and so are never filled.
    if (type == "str") return std::string(Child(cell, "v").text().get());
    return std::nullopt;
  }

  Value Evaluate(const std::string& text, const std::string& cellRef, const BandCopy& copy) const {
    std::string result;
    std::size_t at = 0;
    std::optional<Value> whole;
    // The text is scanned left to right. Literal text is kept, and each "{{...}}" is replaced by
    // its value's text.
    while (at < text.size()) {
      const std::size_t open = text.find("{{", at);
      const std::size_t close = open == std::string::npos ? std::string::npos : text.find("}}", open + 2);
      // A "{{" with no closing "}}" after it, and anything after it, are kept literally.
      if (close == std::string::npos) {
        result += text.substr(at);
        break;
      }
      result += text.substr(at, open - at);
      const Token token = ReadToken(text.substr(open + 2, close - open - 2));
      const Value value = TokenValue(token, cellRef, copy);
      // When the whole cell is exactly one field or sum placeholder, its typed value is kept. So
      // "{{=AMOUNT}}" stays the number 12.5, while "Total {{SUM(AMOUNT)}}" becomes text. A lone
      // dictionary placeholder always gives text.
      if (open == 0 && close + 2 == text.size() && token.kind != Token::Dictionary) whole = value;
      result += ValueText(value);
      at = close + 2;
    }
    if (whole) return *whole;
    // A cell whose result is empty text is written as an empty cell.
    if (result.empty()) return std::monostate{};
    return result;
  }

  Value TokenValue(const Token& token, const std::string& cellRef, const BandCopy& copy) const {
    if (token.kind == Token::Dictionary) {
      const auto found = dictionary_.find(token.name);
      if (found == dictionary_.end()) {
        CellError(cellRef, "names \"" + token.name + "\", which is no entry of the report's dictionary");
      }
      return found->second;
    }
    const int field = data_.FieldIndex(token.name);
    if (field < 0) CellError(cellRef, "names the field \"" + token.name + "\", which the report has not");
    // Only numeric values are added, while texts, moments and empty values are skipped. A group
    // whose amounts are 1, 2 and empty sums to 3.
    if (token.kind == Token::Sum) {
      double sum = 0;
      for (int row = copy.sumBegin; row < copy.sumEnd; ++row) {
        if (const auto* number = std::get_if<double>(&data_.rows[row][field])) sum += *number;
      }
      return sum;
    }
    // A header or summary copy of an empty report has no record to show.
    if (copy.record < 0) return std::monostate{};
    Value value = data_.rows[copy.record][field];
    // Value texts apply in detail bands only. They are looked up by the field name as written in
    // the placeholder, then by the value's text; a value with no entry stays as it is.
    if (copy.band->kind == BandKind::Detail) {
      const auto texts = layout_.valueTexts.find(token.name);
      if (texts != layout_.valueTexts.end()) {
        const auto shown = texts->second.find(ValueText(value));
        if (shown != texts->second.end()) value = shown->second;
      }
    }
    return value;
  }

  // Numbers and moments as numbers in the cell's own style, texts inline, an empty value as an
  // empty cell.
  static void WriteValue(pugi::xml_node cell, const Value& value) {
    while (cell.first_child()) cell.remove_child(cell.first_child());
    // The cell's s attribute stays, so a moment written as a serial number keeps the date format
    // the template cell has.
    cell.remove_attribute("t");
    if (const auto* number = std::get_if<double>(&value)) {
      cell.append_child("v").text().set(NumberText(*number).c_str());
    } else if (const auto* moment = std::get_if<DateTime>(&value)) {
      // A moment is written as its serial number, not as text, so the cell's number format decides
      // how it shows.
      cell.append_child("v").text().set(NumberText(DateSerial(*moment)).c_str());
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      // Texts are written as inline strings, so the shared strings part never has to change.
      cell.append_attribute("t").set_value("inlineStr");
      pugi::xml_node t = cell.append_child("is").append_child("t");
      t.append_attribute("xml:space").set_value("preserve");
      t.text().set(XmlSafeText(*text).c_str());
    }
  }

  // A merge inside a band is repeated with each copy of it; one over rows of no band goes with
  // them; one across the edge of a band cannot be repeated.
  void WriteMerges(pugi::xml_node worksheet) {
    pugi::xml_node merges = Child(worksheet, "mergeCells");
    if (!merges) return;
    std::vector<std::pair<CellRef, CellRef>> written;
    for (pugi::xml_node merge : merges.children()) {
      if (!IsElement(merge, "mergeCell")) continue;
      const std::string ref = merge.attribute("ref").value();
      const auto colon = ref.find(':');
      const auto from = ParseCellRef(ref.substr(0, colon));
      const auto to = colon == std::string::npos ? std::nullopt : ParseCellRef(ref.substr(colon + 1));
      // A merge without a colon, with an unreadable end or with its rows reversed is refused.
      if (!from || !to || from->row > to->row) Refuse("the merged cells \"" + ref + "\"");
      const Band* within = nullptr;
      bool touches = false;
      for (const Band& band : bands_) {
        // Bands do not overlap, so at most one band can hold the whole merge. Touches records
        // whether the merge shares any row with a band.
        if (band.rows.first <= from->row && to->row <= band.rows.last) within = &band;
        if (band.rows.first <= to->row && from->row <= band.rows.last) touches = true;
      }
      if (!within) {
        if (touches) {
          throw ReportError("The merged cells " + ref + " of the template sheet \"" + layout_.sheet +
                            "\" cross the edge of a band");
        }
        // A merge over rows of no band is dropped, since those rows are not written.
        continue;
      }
      for (const BandCopy& copy : copies_) {
        if (copy.band != within) continue;
        // A merge A9:C9 in a detail band on row 9 whose copies start at 5 and 6 becomes A5:C5 and
        // A6:C6.
        const int shift = copy.out - within->rows.first;
        written.emplace_back(CellRef{from->column, from->row + shift}, CellRef{to->column, to->row + shift});
      }
    }
    // The list is rebuilt in the old element's place. If no merge is left, the element is dropped
    // rather than left empty.
    pugi::xml_node rebuilt = worksheet.insert_child_after(merges.name(), merges);
    worksheet.remove_child(merges);
    if (written.empty()) {
      worksheet.remove_child(rebuilt);
      return;
    }
    rebuilt.append_attribute("count").set_value(written.size());
    // Keeps any namespace prefix of the element by removing the ten letters of "mergeCells":
    // "x:mergeCells" gives "x:".
    const std::string prefix = std::string(rebuilt.name()).substr(0, std::string(rebuilt.name()).size() - 10);
    for (const auto& [from, to] : written) {
      rebuilt.append_child((prefix + "mergeCell").c_str())
          .append_attribute("ref")
          .set_value((FormatCellRef(from) + ":" + FormatCellRef(to)).c_str());
    }
  }

  int SetDimension(pugi::xml_node worksheet) const {
    pugi::xml_node dimension = Child(worksheet, "dimension");
    // The last column comes from the end of the template's dimension, or its only cell. It is 1
    // when the template has no readable dimension.
    int lastColumn = 1;
    if (dimension) {
      const std::string ref = dimension.attribute("ref").value();
      const auto colon = ref.find(':');
      if (const auto end = ParseCellRef(colon == std::string::npos ? ref : ref.substr(colon + 1))) {
        lastColumn = end->column;
      }
    }
    // A template dimension A1:F20 with 14 rows written becomes A1:F14. With no rows written it
    // becomes A1.
    const std::string ref = nextRow_ > 1 ? "A1:" + FormatCellRef(CellRef{lastColumn, nextRow_ - 1}) : std::string("A1");
    if (dimension) dimension.attribute("ref").set_value(ref.c_str());
    return lastColumn;
  }

  // The selection of the template would point into rows that moved: the report opens at its top.
  static void ResetSelection(pugi::xml_node worksheet) {
    for (pugi::xml_node view : Child(worksheet, "sheetViews").children()) {
      if (!IsElement(view, "sheetView")) continue;
      // Every view is marked selected, since this sheet will be the workbook's only one.
      pugi::xml_attribute selected = view.attribute("tabSelected");
      (selected ? selected : view.append_attribute("tabSelected")).set_value("1");
      for (pugi::xml_node selection : view.children()) {
        if (!IsElement(selection, "selection")) continue;
        if (pugi::xml_attribute cell = selection.attribute("activeCell")) cell.set_value("A1");
        if (pugi::xml_attribute range = selection.attribute("sqref")) range.set_value("A1");
      }
    }
  }
};

}  // namespace

// Runs one filler for a single call, so the references it holds stay valid throughout.
FilledSheet FillSheet(const std::string& partName, const std::string& xml, const ReportLayout& layout,
                      const Dictionary& dictionary, const ReportData& data,
                      const std::vector<std::string>& sharedStrings) {
  return SheetFiller(partName, layout, dictionary, data, sharedStrings).Fill(xml);
}

}  // namespace jvr::webadmin::xlsx

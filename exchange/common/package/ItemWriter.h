#pragma once

#include <string_view>

#include "exchange/common/package/DateTime.h"
#include "exchange/common/package/XmlOutput.h"

namespace jvr::package {

// Writes the field elements of one item element, one per line, in the package's value forms.
// The item's start tag is written with the first field; an item whose writer sets the element's
// own text (the order file's "File") is written on one line.
class ItemWriter {
 public:
  ItemWriter(XmlOutput& out, std::string_view itemTag) noexcept : out_(out), tag_(itemTag) {}
  ItemWriter(const ItemWriter&) = delete;
  ItemWriter& operator=(const ItemWriter&) = delete;

  void Integer(std::string_view name, long long value);
  void Float(std::string_view name, double value);       // FloatToXml
  void ShortFloat(std::string_view name, double value);  // the short form
  void Text(std::string_view name, std::string_view value);
  void DateTime(std::string_view name, package::DateTime value);
  void Date(std::string_view name, package::DateTime value);
  // The item element's own text instead of field elements.
  void OwnText(std::string_view value);

  // Closes the item element (called by the list writer).
  void Finish();

 private:
  XmlOutput& out_;
  std::string_view tag_;
  bool opened_ = false;
  bool finished_ = false;

  void Open();
  char* Begin(std::string_view name, std::size_t valueRoom);
  void End(char* p, std::string_view name);
};

}  // namespace jvr::package

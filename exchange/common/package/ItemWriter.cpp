/*
 * Writes one item element of a package list into XmlOutput. Field methods reserve room with Begin
 * and write the start tag and value directly, then End adds the end tag and commits. Open writes
 * the item's start tag lazily with the first field. OwnText instead writes the whole element on
 * one line, and Finish closes the element or writes an empty "<tag/>".
 */
#include "exchange/common/package/ItemWriter.h"

#include <charconv>
#include <cstring>

#include "exchange/common/package/FloatText.h"

namespace jvr::package {
namespace {
constexpr std::string_view kItemIndent = "    ";
constexpr std::string_view kFieldIndent = "      ";

char* Put(char* p, std::string_view s) noexcept {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}
}  // namespace

void ItemWriter::Open() {
  if (opened_) return;
  opened_ = true;
  // The 8 bytes cover the four-space indent plus '<', '>' and the newline.
  char* p = out_.Reserve(tag_.size() + 8);
  p = Put(p, kItemIndent);
  *p++ = '<';
  p = Put(p, tag_);
  *p++ = '>';
  *p++ = '\n';
  out_.Commit(p);
}

char* ItemWriter::Begin(std::string_view name, std::size_t valueRoom) {
  Open();
  // The name is counted twice because End writes the end tag into this same reservation, so
  // nothing may write to out_ between Begin and End.
  char* p = out_.Reserve(kFieldIndent.size() + 2 * name.size() + valueRoom + 8);
  p = Put(p, kFieldIndent);
  *p++ = '<';
  p = Put(p, name);
  *p++ = '>';
  return p;
}

void ItemWriter::End(char* p, std::string_view name) {
  *p++ = '<';
  *p++ = '/';
  p = Put(p, name);
  *p++ = '>';
  *p++ = '\n';
  out_.Commit(p);
}

void ItemWriter::Integer(std::string_view name, long long value) {
  char* p = Begin(name, 24);
  p = std::to_chars(p, p + 24, value).ptr;
  End(p, name);
}

void ItemWriter::Float(std::string_view name, double value) {
  char* p = Begin(name, 40);
  p = WriteFloatXml(p, value);
  End(p, name);
}

void ItemWriter::ShortFloat(std::string_view name, double value) {
  char* p = Begin(name, 40);
  p = WriteShortFloatXml(p, value);
  End(p, name);
}

void ItemWriter::DateTime(std::string_view name, package::DateTime value) {
  char* p = Begin(name, 24);
  p = WriteDateTimeXml(p, value, true);
  End(p, name);
}

void ItemWriter::Date(std::string_view name, package::DateTime value) {
  char* p = Begin(name, 24);
  p = WriteDateTimeXml(p, value, false);
  End(p, name);
}

void ItemWriter::Text(std::string_view name, std::string_view value) {
  // An empty value is written as a self-closing "<name/>".
  if (value.empty()) {
    Open();
    char* p = out_.Reserve(kFieldIndent.size() + name.size() + 8);
    p = Put(p, kFieldIndent);
    *p++ = '<';
    p = Put(p, name);
    *p++ = '/';
    *p++ = '>';
    *p++ = '\n';
    out_.Commit(p);
    return;
  }
  char* p = Begin(name, 0);
  // The start tag is committed first so that out_.Text appends after it, and the end tag then
  // needs its own reservation.
  out_.Commit(p);
  out_.Text(value);
  p = out_.Reserve(name.size() + 8);
  End(p, name);
}

void ItemWriter::OwnText(std::string_view value) {
  if (opened_) return;  // an item has either fields or its own text
  opened_ = true;
  // OwnText has already written the end tag, so Finish must add nothing.
  finished_ = true;
  out_.Raw(kItemIndent);
  out_.Raw('<');
  out_.Raw(tag_);
  out_.Raw('>');
  out_.Text(value);
  out_.Raw("</");
  out_.Raw(tag_);
  out_.Raw(">\n");
}

void ItemWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  // With no field and no own text, the item is a single empty element.
  if (!opened_) {
    out_.Raw(kItemIndent);
    out_.Raw('<');
    out_.Raw(tag_);
    out_.Raw("/>\n");
    return;
  }
  out_.Raw(kItemIndent);
  out_.Raw("</");
  out_.Raw(tag_);
  out_.Raw(">\n");
}

}  // namespace jvr::package

/*
 * Streams a package XML file through one growable byte buffer and hands out its root's children
 * one at a time as pugixml documents. The constructor opens the file and scans past the prolog to
 * the root start tag, keeping its name and header attributes; NextList, or OpenList then NextItem,
 * then walk the root's children in order. Between elements NextChild skips text and markup and
 * checks each end tag against the expected parent name. ParseElement finds an element's extent by
 * counting tags before handing its bytes to pugixml. pos_ is the scan point, consumedTotal_ the
 * bytes compacted away before it, and each held span is checked against the limit as it grows.
 */
#include "exchange/common/package/PackageReader.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "exchange/common/package/Errors.h"
#include "exchange/common/package/FieldTable.h"
#include "exchange/common/package/FloatText.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::package {
namespace {

// Reads take at most half of this, a buffer starts at no more than this, and Release compacts only
// once this much lies behind pos_.
constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t npos = static_cast<std::size_t>(-1);
// What pugixml spends on a node (an element with its text, or an attribute), about.
constexpr std::size_t kBytesPerNode = 64;

bool IsSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// What a markup construct starting with `start` is, for messages.
std::string_view MarkupKind(std::string_view start) noexcept {
  if (start.starts_with("<!--")) return "comment";
  if (start.starts_with("<![CDATA[")) return "CDATA section";
  if (start.starts_with("<?")) return "processing instruction";
  return "declaration";
}

}  // namespace

PackageReader::PackageReader(const std::filesystem::path& file)
    : PackageReader(file, site::SiteSettings().MaxXmlElementSize()) {}

PackageReader::PackageReader(const std::filesystem::path& file, std::uint64_t maxElementSize)
    : file_(file),
      maxHeld_(static_cast<std::size_t>(std::max<std::uint64_t>(maxElementSize, 1))),
      maxNodes_(std::max<std::size_t>(maxHeld_ / kBytesPerNode, 1)) {
  // Each list element is parsed into the same few megabytes of nodes. With the C library's
  // default trim threshold that memory goes back to the system after every list and is faulted
  // in again page by page for the next one, which costs most of the reading time. Keeping up to
  // 64 MB of freed memory in the process (once, process-wide) lets the lists reuse it.
  static std::once_flag trimOnce;
  std::call_once(trimOnce, [] { mallopt(M_TRIM_THRESHOLD, 64 << 20); });
  fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "Cannot open " + file.string());
  struct stat st {};
  // When fstat fails or reports an empty file, fileSize_ stays 0 and the buffer starts at two
  // bytes; Fill grows it as reads come in.
  if (::fstat(fd_, &st) == 0 && st.st_size > 0) fileSize_ = static_cast<std::uint64_t>(st.st_size);
  // A small file (an order file) gets a buffer of its own size, not a whole chunk.
  capacity_ = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, fileSize_ + 1)) + 1;
  buf_.reset(new char[capacity_]);
  try {
    ReadRoot();
  } catch (...) {
    // No destructor runs for a reader that was never made: its file is closed here.
    ::close(fd_);
    throw;
  }
}

PackageReader::~PackageReader() {
  if (fd_ >= 0) ::close(fd_);
}

void PackageReader::Fail(std::string_view what) const {
  throw XmlFormatError(fmt::format("{}: {} at offset {}", file_.string(), what, consumedTotal_ + pos_));
}

void PackageReader::CheckHeld(std::size_t end) const {
  if (end - pos_ > maxHeld_) Fail(fmt::format("{} longer than {} bytes (MaxXmlElementMB)", holding_, maxHeld_));
}

bool PackageReader::Fill() {
  if (eof_) return false;
  // More is read only while what is held stays within the limit.
  CheckHeld(size_);
  // Reads take up to a chunk, or what is left of the file (at least one byte, to see its end).
  const std::uint64_t read = consumedTotal_ + size_;
  // wanted only decides whether the buffer must grow, since read itself takes all free room.
  // Example: with 300 bytes of a 1000-byte file read, wanted is 701; past the end it is 1.
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(kChunk / 2, (fileSize_ > read ? fileSize_ - read : 0) + 1));
  // One byte past size_ is never filled, so free room is capacity_ - size_ - 1.
  if (capacity_ - size_ - 1 < wanted) {
    // Room for the longest construct allowed past pos_ and one more read; never more.
    const std::size_t least = size_ + 1 + wanted;
    // Example: capacity 1 MiB + 1 and full, pos_ 0, limit 4 MiB, wanted 512 KiB: least is 1.5 MiB
    // + 1 and most 6 MiB, so the buffer doubles to 2 MiB + 2.
    const std::size_t most = std::max(pos_ + maxHeld_ + 2 * kChunk, least);
    const std::size_t grown = std::min(std::max(capacity_ * 2, least), most);
    std::unique_ptr<char[]> bigger(new char[grown]);
    // Only the first size_ bytes are copied, and indices stay valid across growth, which is why
    // the scanners deal in offsets and not pointers.
    std::memcpy(bigger.get(), buf_.get(), size_);
    buf_ = std::move(bigger);
    capacity_ = grown;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buf_.get() + size_, capacity_ - size_ - 1);
    if (n < 0) {
      // An interrupted read is retried; any other error throws.
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "Cannot read " + file_.string());
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    size_ += static_cast<std::size_t>(n);
    return true;
  }
}

bool PackageReader::Ensure(std::size_t end) {
  while (size_ < end) {
    if (!Fill()) return false;
  }
  return true;
}

std::size_t PackageReader::Find(std::size_t from, char c) {
  for (;;) {
    if (from < size_) {
      const void* p = std::memchr(buf_.get() + from, c, size_ - from);
      if (p) return static_cast<std::size_t>(static_cast<const char*>(p) - buf_.get());
      from = size_;
    }
    // The search resumes at the old end, so each byte is scanned once however often Fill runs.
    if (!Fill()) return npos;
  }
}

std::size_t PackageReader::FindSeq(std::size_t from, std::string_view seq) {
  for (;;) {
    const std::size_t at = Find(from, seq.front());
    if (at == npos) return npos;
    // A first-character match too near the end of file for the rest means seq is not there.
    if (!Ensure(at + seq.size())) return npos;
    if (std::memcmp(buf_.get() + at, seq.data(), seq.size()) == 0) return at;
    from = at + 1;
  }
}

std::size_t PackageReader::SkipMarkup(std::size_t at) {
  // Nine bytes cover the longest opener, "<![CDATA["; near the end of file fewer may be there, and
  // the avail checks below cope with that.
  Ensure(at + 9);
  const char* p = buf_.get() + at;
  const std::size_t avail = size_ - at;
  std::size_t end = npos;
  if (avail >= 4 && std::memcmp(p, "<!--", 4) == 0) {
    end = FindSeq(at + 4, "-->");
    if (end != npos) end += 3;
  } else if (avail >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
    end = FindSeq(at + 9, "]]>");
    if (end != npos) end += 3;
  } else if (avail >= 2 && p[1] == '?') {
    end = FindSeq(at + 2, "?>");
    if (end != npos) end += 2;
  } else {  // <!DOCTYPE ...> (an internal subset is not expected in package files)
    end = Find(at + 2, '>');
    if (end != npos) end += 1;
  }
  if (end == npos) Fail("unexpected end of file");
  return end;
}

std::size_t PackageReader::TagEnd(std::size_t at, std::size_t& attributes) {
  char quote = 0;
  // Scanning starts after '<'. Quotes hide '>', '<' and '=' in attribute values, and each other
  // '=' counts one attribute, so `<a x="1=2" y='3'>` adds 2.
  for (std::size_t i = at + 1;; ++i) {
    if (i >= size_ && !Ensure(i + 1)) Fail("unexpected end of file");
    const char c = buf_[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '=') {
      ++attributes;
    } else if (c == '>') {
      return i;
    } else if (c == '<') {
      Fail("malformed tag");
    }
  }
}

void PackageReader::Release() {
  // Compacting only after a whole chunk is consumed keeps the memmove cost to a fraction of the
  // bytes read.
  if (pos_ >= kChunk) Compact();
}

void PackageReader::Compact() {
  if (pos_ == 0) return;
  std::memmove(buf_.get(), buf_.get() + pos_, size_ - pos_);
  size_ -= pos_;
  // consumedTotal_ keeps error offsets and BytesRead absolute across compaction.
  consumedTotal_ += pos_;
  pos_ = 0;
}

bool PackageReader::ReadStartTag(pugi::xml_document& tag) {
  Hold("tag");
  std::size_t attributes = 0;
  const std::size_t end = TagEnd(pos_, attributes);
  CheckHeld(end + 1);
  if (attributes > maxNodes_) Fail(fmt::format("tag with more than {} attributes (MaxXmlElementMB)", maxNodes_));
  std::string text(buf_.get() + pos_, end - pos_ + 1);
  const bool selfClosing = text.size() >= 2 && text[text.size() - 2] == '/';
  // The start tag is made self-closing so pugixml can check it alone: `<Root A="1">` becomes
  // `<Root A="1"/>`.
  if (!selfClosing) text.insert(text.size() - 1, "/");
  const auto res = tag.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!res) Fail(res.description());
  pos_ = end + 1;
  return selfClosing;
}

void PackageReader::ReadRoot() {
  Ensure(3);
  // A UTF-8 byte order mark at the very start is skipped.
  if (size_ >= 3 && std::memcmp(buf_.get(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
  for (;;) {
    Release();
    Hold("text");
    std::size_t at = pos_;
    // Blanks are skipped across refills; the loop stops at the first other byte or at end of file.
    while (at < size_ || Ensure(at + 1)) {
      if (!IsSpace(buf_[at])) break;
      ++at;
    }
    CheckHeld(at);
    pos_ = at;
    if (pos_ >= size_) return;  // no root: nothing to import
    if (buf_[pos_] != '<') Fail("text before the root element");
    if (!Ensure(pos_ + 2)) Fail("unexpected end of file");
    const char next = buf_[pos_ + 1];
    if (SkipMarkupHere(next)) continue;
    break;
  }
  pugi::xml_document root;
  const bool selfClosing = ReadStartTag(root);
  const pugi::xml_node r = root.document_element();
  hasRoot_ = true;
  rootName_ = r.name();
  header_.packageId = detail::TextValue(r.attribute("PackageId").value());
  header_.version = detail::TextValue(r.attribute("Version").value());
  header_.emitent = XmlToInt(r.attribute("Emitent").value()).value_or(0);
  header_.filial = XmlToInt(r.attribute("Filial").value()).value_or(0);
  header_.created = XmlToDateTime(r.attribute("DateTimeCreate").value()).value_or(DateTime());
  // A self-closing root has no lists, so NextList and OpenList return false at once.
  rootClosed_ = selfClosing;
}

bool PackageReader::SkipMarkupHere(char next) {
  if (next != '?' && next != '!') return false;
  Ensure(pos_ + 9);
  // The kind is judged from up to nine bytes at pos_, so a limit error names a comment, CDATA
  // section, processing instruction or declaration.
  Hold(MarkupKind(std::string_view(buf_.get() + pos_, size_ - pos_)));
  const std::size_t end = SkipMarkup(pos_);
  CheckHeld(end);
  pos_ = end;
  return true;
}

bool PackageReader::NextChild(std::string_view parent) {
  for (;;) {
    Release();
    Hold("text");
    // Text between elements is passed over unparsed; only its length counts against the limit.
    const std::size_t lt = Find(pos_, '<');
    if (lt == npos) Fail("unexpected end of file");
    CheckHeld(lt);
    pos_ = lt;
    if (!Ensure(pos_ + 2)) Fail("unexpected end of file");
    const char next = buf_[pos_ + 1];
    if (SkipMarkupHere(next)) continue;
    if (next == '/') {
      Hold("tag");
      std::size_t attributes = 0;
      const std::size_t end = TagEnd(pos_, attributes);
      // The name runs from after "</" to before '>', with trailing blanks dropped, so `</List >`
      // matches List.
      std::string_view name(buf_.get() + pos_ + 2, end - pos_ - 2);
      while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
      if (name != parent) Fail(fmt::format("end tag </{}> does not match <{}>", name, parent));
      pos_ = end + 1;
      return false;
    }
    return true;
  }
}

void PackageReader::ParseElement() { ParseElement(doc_); }

void PackageReader::ParseElement(pugi::xml_document& into) {
  // The extent of this element: count start and end tags down to depth 0. Comments, CDATA
  // sections and the like inside it count as nodes too.
  Release();
  Hold("element");
  const std::size_t start = pos_;
  int depth = 0;
  std::size_t nodes = 0;
  std::size_t at = pos_;
  for (;;) {
    const std::size_t lt = Find(at, '<');
    if (lt == npos) Fail("unexpected end of file");
    if (!Ensure(lt + 2)) Fail("unexpected end of file");
    const char next = buf_[lt + 1];
    // Each start tag and each markup construct counts one node, and TagEnd adds the tag's
    // attributes; end tags add nothing.
    if (next != '/') ++nodes;
    if (next == '?' || next == '!') {
      at = SkipMarkup(lt);
      continue;
    }
    const std::size_t end = TagEnd(lt, nodes);
    if (nodes > maxNodes_) {
      Fail(fmt::format("element holding more than {} elements and attributes (MaxXmlElementMB)", maxNodes_));
    }
    if (next == '/') {
      --depth;
    } else if (buf_[end - 1] != '/') {
      ++depth;
    }
    at = end + 1;
    // A self-closing element at pos_ leaves depth at 0 and ends after its one tag.
    if (depth <= 0) break;
  }
  CheckHeld(at);
  pos_ = at;
  // doc_ is parsed in place and points into buf_, so it must be reset before the buffer is
  // refilled, moved or grown; a caller's document gets its own copy and outlives later reads.
  const auto res =
      &into == &doc_
          ? into.load_buffer_inplace(buf_.get() + start, at - start, pugi::parse_default, pugi::encoding_utf8)
          : into.load_buffer(buf_.get() + start, at - start, pugi::parse_default, pugi::encoding_utf8);
  if (!res) {
    // The offset points at the place pugixml rejected inside the element, not at the element's
    // start.
    throw XmlFormatError(fmt::format("{}: {} at offset {}", file_.string(), res.description(),
                                     consumedTotal_ + start + static_cast<std::size_t>(res.offset)));
  }
}

void PackageReader::LeaveList() {
  pugi::xml_node skipped;
  // Does nothing unless OpenList left a list open; otherwise each remaining item is parsed and
  // dropped.
  while (NextItem(skipped)) {
  }
}

bool PackageReader::NextList(pugi::xml_node& list) { return NextList(doc_, list); }

bool PackageReader::NextList(pugi::xml_document& doc, pugi::xml_node& list) {
  LeaveList();
  // doc_ points into the buffer, so it is dropped before Compact moves bytes.
  doc_.reset();
  doc.reset();
  if (!hasRoot_ || rootClosed_) return false;
  // Compacting here puts the list at the buffer's front, so its growth is bounded from there.
  Compact();
  if (!NextChild(rootName_)) {
    rootClosed_ = true;
    return false;
  }
  ParseElement(doc);
  list = doc.document_element();
  return true;
}

bool PackageReader::OpenList(std::string& name) {
  LeaveList();
  doc_.reset();
  if (!hasRoot_ || rootClosed_) return false;
  if (!NextChild(rootName_)) {
    rootClosed_ = true;
    return false;
  }
  pugi::xml_document start;
  // A self-closing list has no items: inList_ stays false and NextItem returns false at once.
  inList_ = !ReadStartTag(start);
  listName_ = start.document_element().name();
  name = listName_;
  return true;
}

bool PackageReader::NextItem(pugi::xml_node& item) {
  doc_.reset();
  if (!inList_) return false;
  if (!NextChild(listName_)) {
    inList_ = false;
    return false;
  }
  ParseElement();
  item = doc_.document_element();
  return true;
}

std::vector<std::string> ReadOrderList(const std::filesystem::path& file) {
  std::vector<std::string> names;
  PackageReader reader(file);
  pugi::xml_node section;
  while (reader.NextList(section)) {
    for (pugi::xml_node entry = section.first_child(); entry; entry = entry.next_sibling()) {
      // Only element children count; text and comments between them are ignored.
      if (entry.type() == pugi::node_element) names.push_back(detail::TextValue(entry.text().get()));
    }
  }
  return names;
}

}  // namespace jvr::package

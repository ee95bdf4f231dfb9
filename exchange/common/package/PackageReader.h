#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "exchange/common/package/XMLGenerator.h"

namespace jvr::package {

// Reads a package file one list element (a child of the root) at a time, so memory stays at the
// size of one list element however large the file. Each list element is parsed by pugixml, which
// takes raw Windows-1251 bytes in texts as they are (field readers turn them into UTF-8).
// A file that is no well-formed XML fails with XmlFormatError.
//
// Nothing is held whole beyond a limit: a list element (with everything inside it), a text or run
// of blanks between elements, a comment or a tag longer than `maxElementSize` bytes fails with
// XmlFormatError, and so does a list element with more than one element or attribute per 64 bytes
// of the limit (pugixml spends about 64 bytes on each). Memory thus stays within a small multiple
// of the limit whatever the file holds.
class PackageReader {
 public:
  // Opens the file and reads up to the root's start tag, with the limit [LIMITS] MaxXmlElementMB of
  // the site settings. Throws std::system_error when the file cannot be read.
  explicit PackageReader(const std::filesystem::path& file);
  PackageReader(const std::filesystem::path& file, std::uint64_t maxElementSize);
  ~PackageReader();
  PackageReader(const PackageReader&) = delete;
  PackageReader& operator=(const PackageReader&) = delete;

  // False when the file holds no root element (nothing to import).
  [[nodiscard]] bool HasRoot() const noexcept { return hasRoot_; }
  [[nodiscard]] const std::string& RootName() const noexcept { return rootName_; }
  // Root attributes: texts empty, numbers 0 and the date-time 0 when missing.
  [[nodiscard]] const PackageHeader& Header() const noexcept { return header_; }

  // The next list element of the root, in document order; false after the last. The node stays
  // valid until the next call. The whole list is held at once, so it must fit the limit.
  bool NextList(pugi::xml_node& list);
  // The same, parsed into the caller's `doc` from a copy of its text: the list stays valid while
  // later lists are read.
  bool NextList(pugi::xml_document& doc, pugi::xml_node& list);

  // A list of any length, one item at a time: OpenList steps into the next list element of the
  // root and gives its name (false after the last); NextItem hands out its child elements in
  // document order (false at the list's end), each parsed on its own, so only the longest item
  // counts against the limit and memory stays flat however long the list. The item stays valid
  // until the next call. Items left unread are read past by the next OpenList or NextList.
  bool OpenList(std::string& name);
  bool NextItem(pugi::xml_node& item);

  [[nodiscard]] std::uint64_t BytesRead() const noexcept { return consumedTotal_ + pos_; }

 private:
  int fd_ = -1;
  std::filesystem::path file_;
  std::size_t maxHeld_;       // longest construct held at once
  std::size_t maxNodes_;      // most elements and attributes in one list element
  std::string_view holding_;  // what starts at pos_: "element", "text", "comment", ...
  // Not value-initialised: only the pages that reads touch are ever faulted in.
  std::unique_ptr<char[]> buf_;
  std::size_t capacity_ = 0;
  std::uint64_t fileSize_ = 0;  // at opening
  std::size_t size_ = 0;        // bytes of buf_ in use
  std::size_t pos_ = 0;         // scan position
  std::uint64_t consumedTotal_ = 0;
  bool eof_ = false;
  bool hasRoot_ = false;
  bool rootClosed_ = false;
  bool inList_ = false;  // inside a list opened by OpenList, before its end tag
  std::string rootName_;
  std::string listName_;
  PackageHeader header_;
  pugi::xml_document doc_;

  bool Fill();                                 // reads more; false at end of file
  bool Ensure(std::size_t end);                // at least `end` bytes in the buffer
  std::size_t Find(std::size_t from, char c);  // npos at end of file
  std::size_t FindSeq(std::size_t from, std::string_view seq);
  std::size_t SkipMarkup(std::size_t at);  // comment, PI, DOCTYPE or CDATA at `at`; its end
  // Moves past the markup at pos_ (`next` its second character) within the limit; false when the
  // tag there is no markup.
  bool SkipMarkupHere(char next);
  // The '>' of the tag starting at `at`; adds the tag's attributes to `attributes`.
  std::size_t TagEnd(std::size_t at, std::size_t& attributes);
  void Hold(std::string_view what) noexcept { holding_ = what; }
  void CheckHeld(std::size_t end) const;  // fails when pos_ .. end is longer than the limit
  void Release();                         // drops what lies before pos_ once it is large
  void Compact();
  void ReadRoot();
  // The start tag at pos_ alone, checked by pugixml as a closed element into `tag`; pos_ moves past
  // it. True when the element closes itself.
  bool ReadStartTag(pugi::xml_document& tag);
  // Reads past text, comments and the like up to the next tag: true with pos_ at the start tag of
  // a child element, false past the end tag of the element `parent` (any other end tag fails).
  bool NextChild(std::string_view parent);
  void ParseElement();                          // the element starting at pos_, into doc_
  void ParseElement(pugi::xml_document& into);  // the same, parsed from a copy into `into`
  void LeaveList();                             // reads past what is left of an opened list
  [[noreturn]] void Fail(std::string_view what) const;
};

// The data file names of an order file "XmlOrderList.xml", in document order.
[[nodiscard]] std::vector<std::string> ReadOrderList(const std::filesystem::path& file);

}  // namespace jvr::package

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/common/package/DateTime.h"
#include "exchange/common/package/PersistentObject.h"
#include "exchange/common/package/XmlOutput.h"

namespace jvr::package {

inline constexpr std::string_view kPackageVersion = "2.9.2.0";
inline constexpr std::string_view kOrderFileName = "XmlOrderList.xml";
inline constexpr int kItemsPerList = 1000;

// The five attributes of a package file's root.
struct PackageHeader {
  std::string packageId;  // a GUID in its braced form
  int emitent = 0;
  int filial = 0;
  DateTime created;
  std::string version{kPackageVersion};
};

class TXMLGenerator;

// Whether a list starts a new list element after every 1000 items (the YD-to-web packages) or keeps
// all of its items in one (the web-to-YD packages).
enum class ListSplit { Every1000, Whole };

// Writes the items of one record type as they come: a list element with the tag is started with
// the first item and, when split, again after every 1000; no items, no element.
class ListWriter {
 public:
  ListWriter(TXMLGenerator& gen, std::string tag, ListSplit split = ListSplit::Every1000)
      : gen_(gen), tag_(std::move(tag)), split_(split) {}
  ~ListWriter();
  ListWriter(const ListWriter&) = delete;
  ListWriter& operator=(const ListWriter&) = delete;

  void Add(const TPersistentObject& record);
  // Counts an entry that is no record (written as nothing), as the list writer always did.
  void Skip();
  void End();
  [[nodiscard]] std::int64_t Count() const noexcept { return total_; }

 private:
  TXMLGenerator& gen_;
  std::string tag_;
  ListSplit split_;
  int count_ = 0;
  bool open_ = false;
  std::int64_t total_ = 0;

  void Advance();
};

// The writer of a package's data file and order file. Writing streams to "<file>.part" in the
// target's folder; SaveToFile moves the complete file onto its name (replacing an older one), so
// memory stays flat however many records a package holds. A streamed generator hands its text to a
// sink block by block instead (into an archive entry, say), and SaveToFile hands over the rest.
class TXMLGenerator {
 public:
  // Root "RequestsData".
  static std::unique_ptr<TXMLGenerator> Create(const std::filesystem::path& file, const PackageHeader& header);
  // Root "XmlOrderList".
  static std::unique_ptr<TXMLGenerator> CreateOrderList(const std::filesystem::path& file, const PackageHeader& header);
  // Root "RequestsData", into `sink`.
  static std::unique_ptr<TXMLGenerator> CreateStreamed(XmlOutput::Sink sink, const PackageHeader& header);
  // Into memory (String()), for checks.
  static std::unique_ptr<TXMLGenerator> InMemory(std::string_view root, const PackageHeader& header);

  ~TXMLGenerator();  // an unsaved file is removed
  TXMLGenerator(const TXMLGenerator&) = delete;
  TXMLGenerator& operator=(const TXMLGenerator&) = delete;

  void AddList(std::string_view tag, const RecordList& records);
  [[nodiscard]] ListWriter BeginList(std::string_view tag, ListSplit split = ListSplit::Every1000) {
    return ListWriter(*this, std::string(tag), split);
  }

  // Completes the document and puts the file in place. Throws std::system_error on failure.
  void SaveToFile();
  // The document so far (in-memory generators).
  [[nodiscard]] const std::string& String();
  [[nodiscard]] std::uint64_t BytesWritten() const noexcept { return out_->BytesWritten(); }

 private:
  friend class ListWriter;
  TXMLGenerator(std::unique_ptr<XmlOutput> out, std::string root, std::filesystem::path file,
                const PackageHeader& header);
  // Writes into "<file>.part", under the root `root`.
  static std::unique_ptr<TXMLGenerator> InFile(const std::filesystem::path& file, std::string root,
                                               const PackageHeader& header);

  std::unique_ptr<XmlOutput> out_;
  std::string root_;
  std::filesystem::path file_;  // empty: in memory
  std::filesystem::path part_;
  bool listOpen_ = false;
  bool finished_ = false;

  void OpenList(std::string_view tag);
  void CloseList(std::string_view tag);
  void Finish();
};

// Writes "XmlOrderList.xml" into `folder`, naming the one data file.
void WriteOrderFile(const std::filesystem::path& folder, const PackageHeader& header, std::string_view dataFileName);
// The text of that order file.
[[nodiscard]] std::string OrderFileText(const PackageHeader& header, std::string_view dataFileName);

}  // namespace jvr::package

/*
 * Writes package XML as text through an XmlOutput: the constructor emits the declaration and the
 * root start tag with the header attributes, ListWriter adds list elements holding item elements,
 * and Finish writes the root end tag once. File outputs go to a part file named from the target,
 * which SaveToFile moves over the target and the destructor deletes if it was never saved.
 * WriteOrderFile and OrderFileText build the order file, one NewData list naming one data file, on
 * disk or in memory.
 */
#include "exchange/common/package/XMLGenerator.h"

#include <charconv>
#include <system_error>

#include "exchange/common/package/ItemWriter.h"
#include "platform/files/FileMoves.h"
#include "platform/files/UniqueName.h"

namespace jvr::package {
namespace {

// Only spaces are trimmed, at both ends; a path of spaces alone gives an empty path.
std::filesystem::path TrimmedPath(const std::filesystem::path& file) {
  std::string s = file.string();
  const auto first = s.find_first_not_of(' ');
  const auto last = s.find_last_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, last - first + 1);
}

void WriteInt(XmlOutput& out, int v) {
  // 16 bytes hold any 32-bit int, which takes at most 11 characters with its sign.
  char buf[16];
  out.Raw(std::string_view(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf)));
}

}  // namespace

// ---- ListWriter ----

ListWriter::~ListWriter() {
  // Exceptions from closing are swallowed, since a destructor must not throw.
  if (open_) {
    try {
      End();
    } catch (...) {
    }
  }
}

void ListWriter::Advance() {
  if (!open_) {
    gen_.OpenList(tag_);
    open_ = true;
    count_ = 0;
  } else if (split_ == ListSplit::Every1000 && count_ == kItemsPerList) {
    gen_.CloseList(tag_);
    gen_.OpenList(tag_);
    count_ = 0;
  }
  ++count_;
  ++total_;
}

void ListWriter::Add(const TPersistentObject& record) {
  Advance();
  ItemWriter item(*gen_.out_, record.CodeName());
  record.SaveToXml(item);
  item.Finish();
}

// A null record writes nothing but still opens the list and counts toward the split.
void ListWriter::Skip() { Advance(); }

void ListWriter::End() {
  if (!open_) return;
  open_ = false;
  gen_.CloseList(tag_);
}

// ---- TXMLGenerator ----

TXMLGenerator::TXMLGenerator(std::unique_ptr<XmlOutput> out, std::string root, std::filesystem::path file,
                             const PackageHeader& header)
    : out_(std::move(out)), root_(std::move(root)), file_(std::move(file)) {
  XmlOutput& o = *out_;
  o.Raw("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<");
  o.Raw(root_);
  o.Raw(" PackageId=\"");
  o.Attribute(header.packageId);
  o.Raw("\" Emitent=\"");
  WriteInt(o, header.emitent);
  o.Raw("\" Filial=\"");
  WriteInt(o, header.filial);
  o.Raw("\" DateTimeCreate=\"");
  o.Raw(DateTimeToXml(header.created));
  o.Raw("\" Version=\"");
  o.Attribute(header.version);
  o.Raw("\">\n");
}

std::unique_ptr<TXMLGenerator> TXMLGenerator::InFile(const std::filesystem::path& file, std::string root,
                                                     const PackageHeader& header) {
  const auto target = TrimmedPath(file);
  const auto part = files::PartFileName(target);
  auto gen = std::unique_ptr<TXMLGenerator>(
      new TXMLGenerator(std::make_unique<XmlOutput>(part), std::move(root), target, header));
  gen->part_ = part;
  return gen;
}

std::unique_ptr<TXMLGenerator> TXMLGenerator::Create(const std::filesystem::path& file, const PackageHeader& header) {
  return InFile(file, "RequestsData", header);
}

std::unique_ptr<TXMLGenerator> TXMLGenerator::CreateOrderList(const std::filesystem::path& file,
                                                              const PackageHeader& header) {
  return InFile(file, "XmlOrderList", header);
}

std::unique_ptr<TXMLGenerator> TXMLGenerator::CreateStreamed(XmlOutput::Sink sink, const PackageHeader& header) {
  return std::unique_ptr<TXMLGenerator>(
      new TXMLGenerator(std::make_unique<XmlOutput>(std::move(sink)), "RequestsData", {}, header));
}

std::unique_ptr<TXMLGenerator> TXMLGenerator::InMemory(std::string_view root, const PackageHeader& header) {
  return std::unique_ptr<TXMLGenerator>(
      new TXMLGenerator(std::make_unique<XmlOutput>(), std::string(root), {}, header));
}

TXMLGenerator::~TXMLGenerator() {
  // part_ is left set only when SaveToFile did not complete; the output is closed first, then the
  // part file removed, with errors ignored.
  if (!part_.empty()) {
    out_.reset();
    std::error_code ec;
    std::filesystem::remove(part_, ec);
  }
}

void TXMLGenerator::OpenList(std::string_view tag) {
  out_->Raw("  <");
  out_->Raw(tag);
  out_->Raw(">\n");
  listOpen_ = true;
}

void TXMLGenerator::CloseList(std::string_view tag) {
  out_->Raw("  </");
  out_->Raw(tag);
  out_->Raw(">\n");
  listOpen_ = false;
}

void TXMLGenerator::AddList(std::string_view tag, const RecordList& records) {
  ListWriter list(*this, std::string(tag));
  for (const auto& r : records) {
    if (r)
      list.Add(*r);
    else
      list.Skip();
  }
  // An empty RecordList writes no list element, as nothing opens it.
  list.End();
}

void TXMLGenerator::Finish() {
  // Repeated calls do nothing, so String and SaveToFile may both call it.
  if (finished_) return;
  finished_ = true;
  out_->Raw("</");
  out_->Raw(root_);
  out_->Raw(">\n");
}

const std::string& TXMLGenerator::String() {
  Finish();
  return out_->String();
}

void TXMLGenerator::SaveToFile() {
  Finish();
  out_->Close();
  // Streamed and in-memory generators have no target file: closing is all.
  if (file_.empty()) return;
  if (const std::error_code ec = files::MoveFileReplacing(part_, file_))
    throw std::system_error(ec, "Cannot save " + file_.string());
  // Cleared so the destructor removes nothing.
  part_.clear();
}

namespace {

void AddOrderList(TXMLGenerator& gen, std::string_view dataFileName) {
  RecordList files;
  files.push_back(std::make_unique<TExportFile>(std::string(dataFileName)));
  gen.AddList("NewData", files);
}

}  // namespace

void WriteOrderFile(const std::filesystem::path& folder, const PackageHeader& header, std::string_view dataFileName) {
  auto gen = TXMLGenerator::CreateOrderList(folder / kOrderFileName, header);
  AddOrderList(*gen, dataFileName);
  gen->SaveToFile();
}

std::string OrderFileText(const PackageHeader& header, std::string_view dataFileName) {
  auto gen = TXMLGenerator::InMemory("XmlOrderList", header);
  AddOrderList(*gen, dataFileName);
  return gen->String();
}

}  // namespace jvr::package

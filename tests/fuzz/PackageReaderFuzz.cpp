// The package file reader with the record types behind it: any bytes end in a read package, a
// format error or a record that cannot be read, never in a crash, a leak or another exception.
#include <cstddef>
#include <cstdint>

#include "exchange/common/package/Errors.h"
#include "exchange/common/package/PackageReader.h"
#include "exchange/common/records/TypeRequestEnum.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using namespace jvr;

constexpr std::uint64_t kLimit = 64 * 1024;  // small, so the limits are reached too

void ReadRecords(const std::filesystem::path& file) {
  package::PackageReader reader(file, kLimit);
  (void)reader.Header();
  pugi::xml_node list;
  while (reader.NextList(list)) {
    std::unique_ptr<package::TPersistentObject> record;
    try {
      record =
          records::TPersistentObjectFactory::CreateObject(records::TTypeRequestEnum::GetTypeByListName(list.name()));
    } catch (const package::UnknownDataType&) {
      continue;
    }
    if (!record) continue;
    for (pugi::xml_node item = list.first_child(); item; item = item.next_sibling()) {
      if (item.type() != pugi::node_element) continue;
      try {
        record->LoadFromXml(item);
      } catch (const package::RecordReadError&) {
      }
    }
  }
}

// The same file item by item, every other list left unread.
void ReadItems(const std::filesystem::path& file) {
  package::PackageReader reader(file, kLimit);
  std::string list;
  pugi::xml_node item;
  bool skip = false;
  while (reader.OpenList(list)) {
    skip = !skip;
    if (skip) continue;
    while (reader.NextItem(item)) (void)item.name();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = fuzz::WriteInput("package.xml", data, size);
  try {
    ReadRecords(file);
  } catch (const package::XmlFormatError&) {
  }
  try {
    ReadItems(file);
  } catch (const package::XmlFormatError&) {
  }
  try {
    (void)package::ReadOrderList(file);
  } catch (const package::XmlFormatError&) {
  }
  return 0;
}

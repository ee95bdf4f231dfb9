// Each record type against a hand-written item: it reads into the expected values (shown by the
// call it binds), and writing the record gives the same text back.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/common/package/Errors.h"
#include "exchange/common/package/PackageReader.h"
#include "exchange/common/package/XMLGenerator.h"
#include "exchange/common/records/Records.h"
#include "exchange/common/records/TypeRequestEnum.h"
#include "tests/testutils/TempDir.h"

namespace jvr::records {
namespace {

namespace fs = std::filesystem;

// One golden file. Its first line is the list tag. The lines up to one starting with "=== " are
// the item, that line names the routine, and each later non-empty line is a parameter as
// name=value.
struct Golden {
  std::string name;
  std::string listTag;
  std::string item;  // the item element as the writer lays it out
  std::string routine;
  std::map<std::string, std::string> params;
};

// Item lines keep their newlines so the item compares byte for byte with the writer's output. The
// test name is the file stem.
Golden LoadGolden(const fs::path& file) {
  std::ifstream in(file);
  Golden g;
  g.name = file.stem().string();
  std::getline(in, g.listTag);
  std::string line;
  bool inCall = false;
  while (std::getline(in, line)) {
    // rfind from position 0 can only match at the start, so this is a prefix test.
    if (line.rfind("=== ", 0) == 0) {
      g.routine = line.substr(4);
      inCall = true;
    } else if (!inCall) {
      g.item += line + "\n";
    } else if (!line.empty()) {
      // Splitting at the first '=' lets a value itself contain '='.
      const auto eq = line.find('=');
      g.params[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return g;
}

// directory_iterator gives no set order, so the files are sorted to keep the instantiated tests
// and their order stable.
std::vector<fs::path> GoldenFiles() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(JVR_GOLDEN_DIR)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

class GoldenRecord : public ::testing::TestWithParam<fs::path> {};

TEST_P(GoldenRecord, ReadsTheHandWrittenItemBindsItsCallAndWritesTheSameText) {
  const Golden g = LoadGolden(GetParam());
  test::TempDir dir;
  const auto file = dir / "package.xml";
  // The item is wrapped in a package root, with the list element indented two spaces, the layout
  // the writer's output is compared against below.
  test::WriteFile(file,
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RequestsData PackageId=\"{X}\" Emitent=\"12345\" "
                  "Filial=\"1\" DateTimeCreate=\"2014-09-05T10:15:30Z\" Version=\"2.9.2.0\">\n  <" +
                      g.listTag + ">\n" + g.item + "  </" + g.listTag + ">\n</RequestsData>\n");

  package::PackageReader reader(file);
  pugi::xml_node list;
  ASSERT_TRUE(reader.NextList(list));
  ASSERT_EQ(list.name(), g.listTag);
  // The list tag must map to a type number and back. The factory's record for that number must
  // carry the item's tag as its code name.
  const int type = TTypeRequestEnum::GetTypeByListName(list.name());
  EXPECT_EQ(TTypeRequestEnum::GetListName(type), g.listTag);
  auto record = TPersistentObjectFactory::CreateObject(type);
  ASSERT_TRUE(record);
  const pugi::xml_node item = list.first_child();
  EXPECT_EQ(record->CodeName(), item.name());
  record->LoadFromXml(item);
  // The owner fields are not in the item. They are set after reading, as the import does, so any
  // parameter taken from them has a known value in the golden file.
  record->OwnerEmitentWebId = 7;
  record->OwnerEmitent = 12345;
  record->OwnerFilial = 1;
  // Client records also need a web id, which the import resolves through the client finder.
  if (auto* client = dynamic_cast<TClientData*>(record.get())) client->ClientWebId = 99;

  db::Params params;
  const char* routine = record->BuildCall(params);
  // A record that makes no call is written as none in the golden file.
  EXPECT_EQ(routine ? std::string(routine) : std::string("none"), g.routine);
  std::map<std::string, std::string> bound;
  // A value with no wire text appears as NULL, the spelling the golden files use.
  for (const auto& [name, value] : params.Items()) bound[name] = db::ToWireText(value).value_or("NULL");
  EXPECT_EQ(bound, g.params);

  // Writing back goes to memory. The text between the list's opening and closing lines must equal
  // the golden item, indentation included.
  auto gen = package::TXMLGenerator::InMemory("RequestsData", {});
  package::RecordList records;
  records.push_back(std::move(record));
  gen->AddList(g.listTag, records);
  const std::string& text = gen->String();
  const std::string open = "  <" + g.listTag + ">\n";
  const auto begin = text.find(open);
  const auto end = text.find("  </" + g.listTag + ">\n");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // The length runs from just after the opening line to the start of the closing line, so neither
  // list line is part of the compared text.
  EXPECT_EQ(text.substr(begin + open.size(), end - begin - open.size()), g.item);
}

INSTANTIATE_TEST_SUITE_P(Records, GoldenRecord, ::testing::ValuesIn(GoldenFiles()),
                         [](const auto& info) { return info.param.stem().string(); });

// The value a missing defaulted element leaves in its parameter.
TEST(RecordBinding, MissingDefaultedElementsBindAsNullOrTheirDefault) {
  // type is the factory number, item the XML read, param the parameter looked up after BuildCall,
  // and bound its expected wire text.
  struct Case {
    int type;
    const char* item;
    const char* param;
    const char* bound;
  };
  // A CARD_TQN item lacking its optional elements binds NULL for each of them. An ACCOUNT item
  // without a VC sum binds 0, and an empty RFID_PARAMS binds 0 for P_HAS_RFID.
  const Case cases[] = {
      {17, "<CARD_TQN><ID>1</ID><Type>3</Type><Num>N</Num><State>1</State><CardHolder/></CARD_TQN>",
       "P_JVR_TQN_TYPES_ID", "NULL"},
      {17, "<CARD_TQN><ID>1</ID><Type>3</Type><Num>N</Num><State>1</State><CardHolder/></CARD_TQN>",
       "P_JVR_CURRENT_BONUS", "NULL"},
      {17, "<CARD_TQN><ID>1</ID><Type>3</Type><Num>N</Num><State>1</State><CardHolder/></CARD_TQN>",
       "P_JVR_DISCONT_PERCENT", "NULL"},
      {15,
       "<ACCOUNT><ID>1</ID><Type>1</Type><ServiceID>95</ServiceID><Balance>1</Balance><DLInformBarrier>0"
       "</DLInformBarrier><DLAlarmBarrier>0</DLAlarmBarrier><MLInformBarrier>0</MLInformBarrier>"
       "<MLAlarmBarrier>0</MLAlarmBarrier></ACCOUNT>",
       "P_JVR_VC_SUM", "0"},
      {19, "<DR_STATE><DR_Request_ID>9</DR_Request_ID><Request_State_ID>2</Request_State_ID></DR_STATE>",
       "P_CANCEL_CAUSE_ID", "NULL"},
      {19, "<DR_STATE><DR_Request_ID>9</DR_Request_ID><Request_State_ID>2</Request_State_ID></DR_STATE>", "P_DATE_END",
       "NULL"},
      {5, "<AD_PARAMS><HasActiveDiscount>1</HasActiveDiscount></AD_PARAMS>", "P_AD_CALC_MONTH_COUNT", "NULL"},
      {7, "<RFID_PARAMS/>", "P_HAS_RFID", "0"},
  };
  for (const auto& c : cases) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(c.item));
    auto record = TPersistentObjectFactory::CreateObject(c.type);
    record->LoadFromXml(doc.first_child());
    db::Params params;
    // BuildCall must name a routine in each case, or nothing would be bound to check.
    ASSERT_TRUE(record->BuildCall(params));
    const db::Value* v = params.Find(c.param);
    ASSERT_NE(v, nullptr) << c.param;
    EXPECT_EQ(db::ToWireText(*v).value_or("NULL"), c.bound) << c.item << " " << c.param;
  }
}

TEST(RecordTypes, EveryNumberHasAListTagAndARecordOfItsItemTag) {
  // Every number below kRecordTypeCount must round-trip through its list tag and have a record. 40
  // lies past the table and gets none.
  for (int type = 0; type < kRecordTypeCount; ++type) {
    const std::string& tag = TTypeRequestEnum::GetListName(type);
    EXPECT_EQ(TTypeRequestEnum::GetTypeByListName(tag), type);
    EXPECT_TRUE(TPersistentObjectFactory::CreateObject(type)) << type;
  }
  EXPECT_FALSE(TPersistentObjectFactory::CreateObject(40));
}

TEST(RecordTypes, AnUnknownListTagOrNumberIsAnUnknownDataType) {
  // An unknown tag, in lowercase or empty as well, throws UnknownDataType with the message Unknown
  // data type.
  for (const char* tag : {"NEW_CLIENT_LIST", "new_client_list_yd", ""}) {
    try {
      (void)TTypeRequestEnum::GetTypeByListName(tag);
      ADD_FAILURE() << tag;
    } catch (const package::UnknownDataType& e) {
      EXPECT_STREQ(e.what(), "Unknown data type");
    }
  }
  EXPECT_THROW((void)TTypeRequestEnum::GetListName(40), package::UnknownDataType);
}

}  // namespace
}  // namespace jvr::records

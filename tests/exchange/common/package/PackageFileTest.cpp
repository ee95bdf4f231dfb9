// Package data files and order files: the writer's layout and split, the streaming reader.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/common/package/Errors.h"
#include "exchange/common/package/PackageReader.h"
#include "exchange/common/package/XMLGenerator.h"
#include "exchange/common/records/Records.h"
#include "tests/testutils/TempDir.h"

namespace jvr::package {
namespace {

using records::TEmitentConfigs;
using records::TNewClient;
using records::TServices;

// Fixed header shared by the writer and reader tests. The 123 ms in `created` are not written,
// since kRoot and the reader both show whole seconds.
PackageHeader Header() {
  PackageHeader h;
  h.packageId = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
  h.emitent = 12345;
  h.filial = 1;
  h.created = EncodeDateTime(2014, 9, 5, 10, 15, 30, 123);
  return h;
}

// Root start tag the writer is expected to produce for Header(). It includes the Version
// attribute, which the header built above does not set.
constexpr const char* kRoot =
    "<RequestsData PackageId=\"{6F9619FF-8B86-D011-B42D-00C04FC964FF}\" Emitent=\"12345\" Filial=\"1\" "
    "DateTimeCreate=\"2014-09-05T10:15:30Z\" Version=\"2.9.2.0\">\n";

// Builds the whole expected package text around body: declaration, kRoot, body and closing root
// tag, each ending in a newline.
std::string Wrap(const std::string& body) {
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + kRoot + body + "</RequestsData>\n";
}

// The list elements of a file: tag and item count, in order.
std::vector<std::pair<std::string, int>> Lists(const std::filesystem::path& file) {
  std::vector<std::pair<std::string, int>> lists;
  PackageReader reader(file);
  pugi::xml_node list;
  // NextList hands back each list element whole, so its direct children can be counted here. For
  // example, the 2500 services below give 1000, 1000 and 500.
  while (reader.NextList(list)) {
    int n = 0;
    for (auto item = list.first_child(); item; item = item.next_sibling()) ++n;
    lists.emplace_back(list.name(), n);
  }
  return lists;
}

// The 2500 items carry IDs 0 to 2499. They must be written as three lists under one tag, sized
// 1000, 1000 and 500, and read back in ID order. An empty RecordList writes no list element at
// all. After SaveToFile, no .part file may remain beside the data file.
TEST(PackageWriter, SplitsARecordTypeIntoListsOfAThousandItems) {
  test::TempDir dir;
  const auto file = dir / "JVRYDExport_1234501_20140905101530123.xml";
  RecordList services, none;
  for (int i = 0; i < 2500; ++i) {
    auto s = std::make_unique<TServices>();
    s->ID = i;
    services.push_back(std::move(s));
  }
  auto gen = TXMLGenerator::Create(file, Header());
  gen->AddList("SERVICE_LIST", services);
  gen->AddList("EMITENT_LIST", none);
  gen->SaveToFile();
  // Destroying the generator before reading back means the checks see the file as the writer left
  // it.
  gen.reset();

  const std::vector<std::pair<std::string, int>> expected{
      {"SERVICE_LIST", 1000}, {"SERVICE_LIST", 1000}, {"SERVICE_LIST", 500}};
  EXPECT_EQ(Lists(file), expected);

  PackageReader reader(file);
  EXPECT_EQ(reader.RootName(), "RequestsData");
  EXPECT_EQ(reader.Header().packageId, Header().packageId);
  EXPECT_EQ(reader.Header().emitent, 12345);
  EXPECT_EQ(reader.Header().filial, 1);
  EXPECT_EQ(DateTimeToXml(reader.Header().created), "2014-09-05T10:15:30Z");
  EXPECT_EQ(reader.Header().version, "2.9.2.0");
  int next = 0;
  pugi::xml_node list;
  // One record is reused for every item, so each LoadFromXml must overwrite ID rather than keep
  // the earlier value.
  TServices s;
  while (reader.NextList(list)) {
    for (auto item = list.first_child(); item; item = item.next_sibling()) {
      s.LoadFromXml(item);
      EXPECT_EQ(s.ID, next++);
    }
  }
  EXPECT_EQ(next, 2500);
  EXPECT_FALSE(std::filesystem::exists(dir / "JVRYDExport_1234501_20140905101530123.xml.part"));
}

// In-memory output must match byte for byte. Each level indents by two spaces, the item tag comes
// from the record type, & is escaped, and Cyrillic stays UTF-8.
TEST(PackageWriter, WritesTheDeclarationTheRootAndIndentedElements) {
  auto gen = TXMLGenerator::InMemory("RequestsData", Header());
  RecordList configs;
  auto c = std::make_unique<TEmitentConfigs>();
  c->Code = "A&B";
  c->Value = "Значение";
  configs.push_back(std::move(c));
  gen->AddList("EMITENT_CONFIGS_LIST", configs);
  EXPECT_EQ(gen->String(), Wrap("  <EMITENT_CONFIGS_LIST>\n"
                                "    <EMITENT_CONFIGS>\n"
                                "      <Code>A&amp;B</Code>\n"
                                "      <Value>Значение</Value>\n"
                                "    </EMITENT_CONFIGS>\n"
                                "  </EMITENT_CONFIGS_LIST>\n"));
}

// A field holding Windows-1251 bytes is written as UTF-8. CR and the 0x01 control byte are written
// as character references, while LF stays literal. The reader then restores the exact original
// bytes.
TEST(PackageWriter, WritesRawWindows1251TextsAsUtf8AndKeepsControlCharacters) {
  test::TempDir dir;
  const auto file = dir / "p.xml";
  RecordList configs;
  auto c = std::make_unique<TEmitentConfigs>();
  c->Code = "\xC8\xE2\xE0\xED\xEE\xE2";  // "Иванов" as Windows-1251 bytes
  // A raw CR would be turned into LF by XML line-end handling when read, which is why the expected
  // text has &#xD;.
  c->Value = "a\r\nb\x01";
  configs.push_back(std::move(c));
  auto gen = TXMLGenerator::Create(file, Header());
  gen->AddList("EMITENT_CONFIGS_LIST", configs);
  gen->SaveToFile();
  const std::string text = test::ReadFile(file);
  EXPECT_NE(text.find("<Code>Иванов</Code>"), std::string::npos);
  EXPECT_NE(text.find("<Value>a&#xD;\nb&#x1;</Value>"), std::string::npos);

  PackageReader reader(file);
  pugi::xml_node list;
  ASSERT_TRUE(reader.NextList(list));
  TEmitentConfigs back;
  back.LoadFromXml(list.first_child());
  EXPECT_EQ(back.Code, "Иванов");
  EXPECT_EQ(back.Value, "a\r\nb\x01");
}

// A generator destroyed without SaveToFile leaves the folder empty, without even a .part file.
// Saving onto a path whose file already exists replaces its content entirely with the new package.
TEST(PackageWriter, AnUnsavedFileLeavesNothingAndSavingReplacesAnOldFile) {
  test::TempDir dir;
  const auto file = dir / "p.xml";
  { auto gen = TXMLGenerator::Create(file, Header()); }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  test::WriteFile(file, "old");
  auto gen = TXMLGenerator::Create(dir.path().string() + "/p.xml  ", Header());  // blanks around are trimmed
  gen->SaveToFile();
  EXPECT_EQ(test::ReadFile(file), Wrap(""));
}

// Create already opens the .part file in the target folder. A missing folder therefore fails at
// creation, with a system_error whose message starts with the .part path.
TEST(PackageWriter, ASaveIntoAMissingFolderFailsNamingTheFile) {
  test::TempDir dir;
  try {
    (void)TXMLGenerator::Create(dir / "missing/p.xml", Header());
    FAIL();
  } catch (const std::system_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot create " + (dir / "missing/p.xml.part").string(), 0), 0u);
  }
}

// Here creation succeeds, but the final save cannot replace a directory. The error names the
// target file and the system's reason. The .part file is removed, and the directory is left in
// place.
TEST(PackageWriter, ASaveOntoAFolderFailsNamingTheFileAndLeavesNoPart) {
  test::TempDir dir;
  const auto file = dir / "p.xml";
  std::filesystem::create_directory(file);
  {
    auto gen = TXMLGenerator::Create(file, Header());
    try {
      gen->SaveToFile();
      FAIL();
    } catch (const std::system_error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot save " + file.string() + ": Is a directory");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "p.xml.part"));
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

// The order file is written as XmlOrderList.xml in the given folder, with the same root attributes
// as the package and the data file name under NewData. ReadOrderList returns those names in order.
TEST(OrderFile, NamesTheDataFileUnderNewData) {
  test::TempDir dir;
  WriteOrderFile(dir.path(), Header(), "JVRYDExport_1234501_20140905101530123.xml");
  EXPECT_EQ(test::ReadFile(dir / "XmlOrderList.xml"),
            std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") +
                "<XmlOrderList PackageId=\"{6F9619FF-8B86-D011-B42D-00C04FC964FF}\" Emitent=\"12345\" Filial=\"1\" "
                "DateTimeCreate=\"2014-09-05T10:15:30Z\" Version=\"2.9.2.0\">\n"
                "  <NewData>\n"
                "    <File>JVRYDExport_1234501_20140905101530123.xml</File>\n"
                "  </NewData>\n"
                "</XmlOrderList>\n");
  EXPECT_EQ(ReadOrderList(dir / "XmlOrderList.xml"),
            std::vector<std::string>{"JVRYDExport_1234501_20140905101530123.xml"});
}

// Fields are matched by tag, not position, and the unknown Extra is skipped. The ID text " 95 "
// parses as 95 despite its blanks, and the comment before the list is not taken as a list. Unit
// and Name hold raw single-byte text, and they must come back as the UTF-8 texts checked below.
TEST(PackageReader, TakesFieldsInAnyOrderIgnoresUnknownOnesAndAcceptsRawWindows1251) {
  test::TempDir dir;
  const auto file = dir / "p.xml";
  test::WriteFile(file, Wrap("  <!-- a comment between lists -->\n"
                             "  <SERVICE_LIST>\n"
                             "    <SERVICE><IsCurrency>1</IsCurrency><Extra>x</Extra><Unit>\xEB</Unit>"
                             "<Name>\xC0\xC8-95</Name><Active>0</Active><ID> 95 </ID></SERVICE>\n"
                             "  </SERVICE_LIST>\n"));
  PackageReader reader(file);
  pugi::xml_node list;
  ASSERT_TRUE(reader.NextList(list));
  TServices s;
  s.LoadFromXml(list.first_child());
  EXPECT_EQ(s.ID, 95);
  EXPECT_EQ(s.Name, "АИ-95");
  EXPECT_EQ(s.Unit, "л");
  EXPECT_EQ(s.Active, 0);
  EXPECT_EQ(s.IsCurrency, 1);
  EXPECT_FALSE(reader.NextList(list));
}

// Each case drops or spoils one strict SERVICE field and expects the exact message. An empty Name
// element is accepted, but an empty ID is not. TDRResult's defaulted fields fall back to -1
// whether they are empty, missing or unparsable, overwriting values left from earlier use.
TEST(PackageReader, AStrictFieldMissingOrMalformedFailsTheRecordADefaultedOneTakesItsDefault) {
  struct Case {
    const char* item;
    const char* error;  // empty: reads
  };
  const Case cases[] = {
      {"<SERVICE><Name/><Unit/><Active>1</Active><IsCurrency>0</IsCurrency></SERVICE>",
       "Item \"SERVICE\": element \"ID\" is missing"},
      {"<SERVICE><ID></ID><Name/><Unit/><Active>1</Active><IsCurrency>0</IsCurrency></SERVICE>",
       "Item \"SERVICE\": '' in element \"ID\" is not a valid integer"},
      {"<SERVICE><ID>9x</ID><Name/><Unit/><Active>1</Active><IsCurrency>0</IsCurrency></SERVICE>",
       "Item \"SERVICE\": '9x' in element \"ID\" is not a valid integer"},
      {"<SERVICE><ID>1</ID><Unit/><Active>1</Active><IsCurrency>0</IsCurrency></SERVICE>",
       "Item \"SERVICE\": element \"Name\" is missing"},
      {"<SERVICE><ID>1</ID><Name></Name><Unit/><Active>1</Active><IsCurrency>0</IsCurrency></SERVICE>", ""},
  };
  for (const auto& c : cases) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(c.item));
    TServices s;
    // An empty error text marks a case that must read without throwing.
    if (*c.error) {
      try {
        s.LoadFromXml(doc.first_child());
        ADD_FAILURE() << c.item;
      } catch (const RecordReadError& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
    } else {
      EXPECT_NO_THROW(s.LoadFromXml(doc.first_child()));
    }
  }
  // Defaulted fields with empty text or missing take their defaults on a reused record.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<DR_STATE><Request_State_ID></Request_State_ID><Price>x</Price></DR_STATE>"));
  records::TDRResult r;
  r.DR_Request_ID = 5;
  r.Price = 7;
  r.LoadFromXml(doc.first_child());
  EXPECT_EQ(r.DR_Request_ID, -1);
  EXPECT_EQ(r.Request_State_ID, -1);
  EXPECT_EQ(r.Price, -1);
}

// Two items are written from one record that differs only in ClientType, 2 then 4. Phone reads
// back empty for type 2 and as written for type 4, while the UTF-8 EMail is read unchanged.
TEST(PackageReader, NewClientTakesPhoneOnlyForLoyaltyTypesAndReadsTextsAsWritten) {
  TNewClient c;
  c.ClientId = 1;
  c.ClientType = 2;
  c.Name = "Пётр";
  c.EMail = "пётр@почта.рф";
  c.Phone = "+7 телефон";
  auto gen = TXMLGenerator::InMemory("RequestsData", Header());
  ListWriter list = gen->BeginList("NEW_CLIENT_LIST_YD");
  list.Add(c);
  c.ClientType = 4;
  list.Add(c);
  list.End();
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(gen->String().c_str()));
  // The document's root, then the list, then its first item.
  auto item = doc.first_child().first_child().first_child();
  TNewClient back;
  back.LoadFromXml(item);
  EXPECT_EQ(back.EMail, "пётр@почта.рф");
  EXPECT_EQ(back.Phone, "");
  back.LoadFromXml(item.next_sibling());
  EXPECT_EQ(back.Phone, "+7 телефон");
}

TEST(PackageReader, AFileWithoutRootHasNothingToImport) {
  test::TempDir dir;
  // An empty file, a declaration alone, and a BOM followed by blanks must each give a reader with
  // no root and no lists, without throwing.
  for (const char* content : {"", "<?xml version=\"1.0\"?>\n", "\xEF\xBB\xBF  \n"}) {
    test::WriteFile(dir / "p.xml", content);
    PackageReader reader(dir / "p.xml");
    EXPECT_FALSE(reader.HasRoot());
    pugi::xml_node list;
    EXPECT_FALSE(reader.NextList(list));
  }
}

// Each malformed text must raise an XmlFormatError whose message starts with the file path and the
// reason; the offset value is not compared here. The open descriptors are counted before and after
// the cases.
TEST(PackageReader, MalformedDocumentsFailWithAFormatError) {
  test::TempDir dir;
  const auto file = dir / "p.xml";
  struct Case {
    std::string content;
    std::string error;
  };
  const std::string path = file.string();
  const Case cases[] = {
      {std::string(kRoot) + "  <SERVICE_LIST>\n    <SERVICE><ID>1</ID>\n", path + ": unexpected end of file at offset"},
      {std::string(kRoot) + "  <SERVICE_LIST><SERVICE></ITEM></SERVICE_LIST>\n</RequestsData>",
       path + ": Start-end tags mismatch at offset"},
      {std::string(kRoot) + "</Other>", path + ": end tag </Other> does not match <RequestsData> at offset"},
      {"garbage", path + ": text before the root element at offset"},
  };
  // Counts the entries of /proc/self/fd, so this check relies on Linux procfs.
  const auto openFiles = [] {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  };
  const std::size_t before = openFiles();
  for (const auto& c : cases) {
    test::WriteFile(file, c.content);
    try {
      PackageReader reader(file);
      pugi::xml_node list;
      while (reader.NextList(list)) {
      }
      ADD_FAILURE() << c.content;
    } catch (const XmlFormatError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
  }
  // A file refused while its root is read is closed as well (a service reads thousands).
  EXPECT_EQ(openFiles(), before);
}

TEST(PackageReader, NothingLongerThanTheLimitIsHeld) {
  // With a limit of 64 KiB a list element may hold 1024 elements and attributes.
  constexpr std::uint64_t kLimit = 64 * 1024;
  test::TempDir dir;
  const auto file = dir / "p.xml";
  const std::string big(100 * 1024, 'x');
  const std::string blanks(100 * 1024, ' ');
  const std::string list = "<SERVICE_LIST><SERVICE><ID>1</ID></SERVICE></SERVICE_LIST>";
  std::string tags;
  for (int i = 0; i < 1100; ++i) tags += "<a/>";
  std::string attributes;
  for (int i = 0; i < 1100; ++i) attributes += " a" + std::to_string(i) + "=''";
  struct Case {
    std::string content;
    std::string at;     // where the refused part starts (or ends, with `after`)
    std::string error;  // the message after the file name
    bool after = false;
  };
  const std::string decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  // Each case breaks one limit: element, text run, comment, CDATA, processing instruction, tag
  // length, attribute count, or child count (1100 against 1024). Each expects the exact message,
  // with the offset where the refused part starts, or where it ends when `after` is set.
  const Case cases[] = {
      {Wrap("<SERVICE_LIST><SERVICE><ID>" + big + "</ID></SERVICE></SERVICE_LIST>"), "<SERVICE_LIST>",
       "element longer than 65536 bytes (MaxXmlElementMB)"},
      {Wrap(list + blanks + list), list, "text longer than 65536 bytes (MaxXmlElementMB)", true},
      {Wrap(list + "<!--" + big + "-->" + list), "<!--", "comment longer than 65536 bytes (MaxXmlElementMB)"},
      {Wrap(list + "<![CDATA[" + big + "]]>"), "<![CDATA[", "CDATA section longer than 65536 bytes (MaxXmlElementMB)"},
      {decl + blanks + kRoot + "</RequestsData>", decl, "text longer than 65536 bytes (MaxXmlElementMB)", true},
      {"<?pi " + big + "?>" + kRoot + "</RequestsData>", "<?pi",
       "processing instruction longer than 65536 bytes (MaxXmlElementMB)"},
      {"<RequestsData Note=\"" + big + "\">" + list + "</RequestsData>", "<RequestsData",
       "tag longer than 65536 bytes (MaxXmlElementMB)"},
      {"<RequestsData" + attributes + ">" + list + "</RequestsData>", "<RequestsData",
       "tag with more than 1024 attributes (MaxXmlElementMB)"},
      {Wrap("<SERVICE_LIST>" + tags + "</SERVICE_LIST>"), "<SERVICE_LIST>",
       "element holding more than 1024 elements and attributes (MaxXmlElementMB)"},
      {Wrap("<SERVICE_LIST><SERVICE" + attributes + "/></SERVICE_LIST>"), "<SERVICE_LIST>",
       "element holding more than 1024 elements and attributes (MaxXmlElementMB)"},
  };
  for (const auto& c : cases) {
    test::WriteFile(file, c.content);
    std::size_t at = c.content.find(c.at);
    ASSERT_NE(at, std::string::npos);
    // For text runs the offset is the first byte after the preceding markup. With decl followed by
    // blanks, for example, that is decl.size(), which is 38.
    if (c.after) at += c.at.size();
    try {
      PackageReader reader(file, kLimit);
      pugi::xml_node node;
      while (reader.NextList(node)) {
      }
      ADD_FAILURE() << c.error;
    } catch (const XmlFormatError& e) {
      EXPECT_EQ(std::string(e.what()), file.string() + ": " + c.error + " at offset " + std::to_string(at));
    }
  }
  // Just below the limits everything is read.
  test::WriteFile(
      file, Wrap(list + std::string(60 * 1024, ' ') + "<SERVICE_LIST>" + tags.substr(0, 4 * 1000) + "</SERVICE_LIST>"));
  // The file written above holds 60 KiB of blanks between two lists, plus a list of 1000 empty
  // children (4000 bytes of <a/>). Both are below the 64 KiB and 1024-child limits, so both lists
  // are read.
  PackageReader reader(file, kLimit);
  pugi::xml_node node;
  int lists = 0;
  while (reader.NextList(node)) ++lists;
  EXPECT_EQ(lists, 2);
}

// A list far longer than the limit is read item by item: the lists in order, each list's items in
// order, an empty list, a list left unread, comments and blanks between items.
TEST(PackageReader, ItemsOfAListOfAnyLengthComeOneAtATime) {
  constexpr std::uint64_t kLimit = 64 * 1024;
  test::TempDir dir;
  const auto file = dir / "p.xml";
  std::string longList = "<SERVICE_LIST>";
  for (int i = 0; i < 20000; ++i) longList += "\n  <SERVICE><ID>" + std::to_string(i) + "</ID></SERVICE>";
  longList += "\n</SERVICE_LIST>";
  // The list alone is more than four times the limit, so holding it whole must fail, as checked at
  // the end.
  ASSERT_GT(longList.size(), 4 * kLimit);
  test::WriteFile(file, Wrap(longList + "<EMPTY_LIST/><SKIPPED_LIST><A/><B><C/></B></SKIPPED_LIST>" +
                             "<LAST_LIST> <!-- note --> <X Id=\"7\"/><?pi?><Y>t</Y></LAST_LIST>"));
  PackageReader reader(file, kLimit);
  std::vector<std::string> seen;
  std::string list;
  pugi::xml_node item;
  int expected = 0;
  bool inOrder = true;
  // OpenList yields each list's name, and NextItem yields that list's items one at a time.
  // SKIPPED_LIST is left unread, so the next OpenList must skip past its nested content. The
  // comment, blanks and processing instruction inside LAST_LIST are not returned as items.
  while (reader.OpenList(list)) {
    seen.push_back(list);
    if (list == "SKIPPED_LIST") continue;
    while (reader.NextItem(item)) {
      if (list == "SERVICE_LIST") {
        inOrder &= item.child("ID").text().as_int() == expected++;
      } else {
        seen.push_back(std::string("  ") + item.name());
      }
    }
  }
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(expected, 20000);
  EXPECT_EQ(seen, (std::vector<std::string>{"SERVICE_LIST", "EMPTY_LIST", "SKIPPED_LIST", "LAST_LIST", "  X", "  Y"}));
  // Once every list is exhausted, NextItem keeps returning false.
  EXPECT_FALSE(reader.NextItem(item));

  // Held whole, the same list is refused.
  PackageReader whole(file, kLimit);
  pugi::xml_node node;
  // NextList would have to hold all 20000 items at once, which exceeds the same limit.
  EXPECT_THROW((void)whole.NextList(node), XmlFormatError);
}

// Reading item by item still checks each item and each list tag. The cases are a mismatched end
// tag, an item over the limit, a file cut off inside a list, and an oversized list start tag.
TEST(PackageReader, AListReadItemByItemFailsOnWhatIsMalformedOrTooLongInside) {
  constexpr std::uint64_t kLimit = 64 * 1024;
  test::TempDir dir;
  const auto file = dir / "p.xml";
  const std::string big(100 * 1024, 'x');
  struct Case {
    std::string content;
    std::string at;  // where the refused part starts
    std::string error;
  };
  const Case cases[] = {
      {Wrap("<A_LIST><A/></B_LIST>"), "</B_LIST>", "end tag </B_LIST> does not match <A_LIST>"},
      {Wrap("<A_LIST><A/><A><ID>" + big + "</ID></A></A_LIST>"), "<A><ID>",
       "element longer than 65536 bytes (MaxXmlElementMB)"},
      {std::string(kRoot) + "<A_LIST><A/>", "", "unexpected end of file"},
      {Wrap("<A_LIST Note=\"" + big + "\"><A/></A_LIST>"), "<A_LIST", "tag longer than 65536 bytes (MaxXmlElementMB)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    test::WriteFile(file, c.content);
    // An empty `at` means the error is reported at end of file, so the expected offset is the
    // content length.
    const std::size_t at = c.at.empty() ? c.content.size() : c.content.find(c.at);
    ASSERT_NE(at, std::string::npos);
    try {
      PackageReader reader(file, kLimit);
      std::string list;
      pugi::xml_node item;
      while (reader.OpenList(list)) {
        while (reader.NextItem(item)) {
        }
      }
      ADD_FAILURE();
    } catch (const XmlFormatError& e) {
      EXPECT_EQ(std::string(e.what()), file.string() + ": " + c.error + " at offset " + std::to_string(at));
    }
  }
}

// MaxXmlElementMB=1, set in the file named by JVR_SETTINGS, gives a reader built without a limit a
// 1048576-byte limit. The 1100 KiB ID is over it. The variable is cleared afterwards so other
// tests use their own limits.
TEST(PackageReader, TheLimitComesFromTheSiteSettings) {
  test::TempDir dir;
  test::WriteFile(dir / "jvr.ini", "[LIMITS]\nMaxXmlElementMB=1\n");
  ::setenv("JVR_SETTINGS", (dir / "jvr.ini").c_str(), 1);
  test::WriteFile(dir / "p.xml", Wrap("<SERVICE_LIST><SERVICE><ID>" + std::string(1100 * 1024, '1') +
                                      "</ID></SERVICE></SERVICE_LIST>"));
  try {
    PackageReader reader(dir / "p.xml");
    pugi::xml_node node;
    while (reader.NextList(node)) {
    }
    ADD_FAILURE();
  } catch (const XmlFormatError& e) {
    EXPECT_NE(std::string(e.what()).find(": element longer than 1048576 bytes (MaxXmlElementMB) at offset "),
              std::string::npos)
        << e.what();
  }
  ::unsetenv("JVR_SETTINGS");
}

}  // namespace
}  // namespace jvr::package

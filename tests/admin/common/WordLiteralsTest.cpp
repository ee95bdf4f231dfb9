/*
 * Checks the literal finders on small source trees written to temporary folders. Parameterised
 * cases each give one window file and the expected line and key of every word found. Two further
 * tests check which files each reach reads, and how kept titles and comments are told apart from
 * texts of the code's own.
 */
#include "tests/admin/common/WordLiterals.h"

#include <gtest/gtest.h>

#include "tests/testutils/TempDir.h"

namespace jvr::admincommon::test {
namespace {

// Three words: one plain, one whose default text ends in a colon, and one short; the third member
// is null in all of them.
const std::vector<comunits::VocabularyWord> kWords{
    {"vrstrDelete", "Удалить", nullptr}, {"rstrName", "Название:", nullptr}, {"rstrYes", "Да", nullptr}};

struct LiteralCase {
  const char* name;
  const char* source;              // one window file of a group
  std::vector<std::string> found;  // "line: key"
};

class WordLiteralsTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(WordLiteralsTest, FindsTheWordsWrittenOutInAWindow) {
  const auto& c = GetParam();
  jvr::test::TempDir program{"jvr-wordliterals"};
  // The file goes into a subfolder because LiteralsOfWords reads only the window groups and would
  // skip a file at the top.
  std::filesystem::create_directory(program / "points");
  jvr::test::WriteFile(program / "points" / "TfmX.cpp", c.source);
  std::vector<std::string> found;
  // Each finding must name the file by its path relative to the program folder.
  for (const auto& f : LiteralsOfWords(program.path(), kWords)) {
    EXPECT_EQ(f.file, "points/TfmX.cpp");
    found.push_back(std::to_string(f.line) + ": " + f.key);
  }
  EXPECT_EQ(found, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordLiteralsTest,
    ::testing::Values(
        LiteralCase{"AWordAsItStands", "a->setText(\"Удалить\");\nb->setText(Q(vrstrAdd));\n", {"1: vrstrDelete"}},
        LiteralCase{"AWordWithItsShortcut",
                    "\n\nauto* b = new QPushButton(QString(\"Удалить  (Ctrl+Del)\"));\n",
                    {"3: vrstrDelete"}},
        LiteralCase{"AWordWithoutItsColon", "label(\"Название\");\n", {"1: rstrName"}},
        LiteralCase{"AWordInPiecesAndRaw",
                    "x(\"Уда\"\n  \"лить\");\ny(R\"sql(Да)sql\");\nz(u8\"Да\");\n",
                    {"1: vrstrDelete", "3: rstrYes", "4: rstrYes"}},
        LiteralCase{"CommentsAndCharacters", "// \"Удалить\"\n/* \"Да\" */ char q = '\"'; int n = 1'000;\n", {}},
        LiteralCase{"TitlesThatAreNoWord",
                    "{.field = \"MARK\", .text = \"Знак\"};\nf(\"Удалить строку\");\ng(\"Да (всегда)\");\n",
                    {}},
        LiteralCase{"EnglishTextsAreNoRussianWord", "f(\"Delete\"); g(\"(Да)\");\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// LanguageFile.cpp at the top is skipped, while Deep.h two levels down is read.
TEST(WordLiterals, TheProgramsOwnFilesAreNoWindowCode) {
  jvr::test::TempDir program{"jvr-wordliterals"};
  jvr::test::WriteFile(program / "LanguageFile.cpp", "Write(\"Да\");\n");
  std::filesystem::create_directories(program / "main" / "parts");
  jvr::test::WriteFile(program / "main" / "parts" / "Deep.h", "inline const char* k = \"Да\";\n");
  const auto found = LiteralsOfWords(program.path(), kWords);
  ASSERT_EQ(found.size(), 1u) << Describe(found);
  EXPECT_EQ(Describe(found), "main/parts/Deep.h:1: \"Да\" is the word rstrYes\n");
}

// A message the code wrote itself is found wherever it stands, in pieces too; a word, a kept title
// and a comment are not.
TEST(WordLiterals, FindTheRussianTextsThatAreNeitherAWordNorAKeptTitle) {
  jvr::test::TempDir folder{"jvr-wordliterals"};
  // The message is split into two pieces over two lines and is reported as one text at its first
  // line.
  jvr::test::WriteFile(folder / "Shared.cpp", "throw Error(\"Служба не \"\n  \"установлена: \" + name);\n");
  std::filesystem::create_directories(folder / "config");
  jvr::test::WriteFile(folder / "config" / "TfmX.cpp",
                       "// \"Не удалось\"\nf(\"Удалить\"); g(\"Знак\");\nh(\"Знак \");\ni(\"Failed\");\n");
  const std::vector<std::string> kept{"Знак"};
  EXPECT_EQ(Describe(RussianTextsOfTheirOwn(folder.path(), Reach::WholeFolder, kWords, kept)),
            "Shared.cpp:1: \"Служба не установлена: \" is no word and no kept title\n"
            "config/TfmX.cpp:3: \"Знак \" is no word and no kept title\n");
  // With WindowGroups, Shared.cpp at the top of the folder is not read, so only the window file's
  // finding remains.
  EXPECT_EQ(Describe(RussianTextsOfTheirOwn(folder.path(), Reach::WindowGroups, kWords, kept)),
            "config/TfmX.cpp:3: \"Знак \" is no word and no kept title\n");
}

}  // namespace
}  // namespace jvr::admincommon::test

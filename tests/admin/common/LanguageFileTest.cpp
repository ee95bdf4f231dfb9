#include <gtest/gtest.h>

#include "ComUnits/Languages.h"
#include "admin/common/LanguageFile.h"
#include "platform/text/Cp1251.h"
#include "platform/text/IniFile.h"
#include "tests/testutils/TempDir.h"

namespace jvr::admincommon {
namespace {

// Written as the programs' files are and read back by the translator: blanks at the ends and
// quotes inside stay, a text with a line break is left out and keeps its built-in text.
TEST(LanguageFile, ReadsBackAsEveryBuiltInTextExceptOneWithALineBreak) {
  std::string caption = "x", legend = "x", quoted = "x", twoLines = "x";
  const std::vector<comunits::VocabularyWord> words = {
      {"rstrMainCaption", "JVR YD Администратор", &caption},
      {"rstrLegend", " Обозначения ", &legend},
      {"rstrNotToExport", "Не выгружать клиентов в состоянии \"Отправлен в WEB\"", &quoted},
      {"rstrTwoLines", "Прием данных по http\n\rJVR YD HTTP Server:", &twoLines},
  };
  jvr::test::TempDir dir;
  WriteLanguageFile(dir / "Prog_Russian.ini", "Русский", 25, words);
  EXPECT_EQ(jvr::test::ReadFile(dir / "Prog_Russian.ini"), text::Utf8ToCp1251(LanguageFileText("Русский", 25, words)));
  EXPECT_NE(jvr::test::ReadFile(dir / "Prog_Russian.ini").find(text::Utf8ToCp1251("Администратор")), std::string::npos);

  const text::IniFile ini(dir / "Prog_Russian.ini");
  EXPECT_EQ(ini.ReadString("TITLE", "rstrLangName"), "Русский");
  EXPECT_EQ(ini.ReadInteger("TITLE", "rstrLangId", 0), 25);
  EXPECT_FALSE(ini.ValueExists("WORDS", "rstrTwoLines"));

  comunits::TTranslator translator;
  translator.SetVocabulary(words, {}, comunits::MissingTexts::KeepPrevious);
  translator.LoadLanguages("Prog", dir.path());
  translator.SelectLanguage(25);
  EXPECT_EQ(translator.UseDefaults, 0);
  EXPECT_EQ(caption, "JVR YD Администратор");
  EXPECT_EQ(legend, " Обозначения ");
  EXPECT_EQ(quoted, "Не выгружать клиентов в состоянии \"Отправлен в WEB\"");
  EXPECT_EQ(twoLines, "x");  // as it stood
}

}  // namespace
}  // namespace jvr::admincommon

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "ComUnits/dialogs/DialogTexts.h"
#include "admin/common/Vocabulary.h"
#include "tests/admin/common/WordLiterals.h"

namespace jvr::admincommon {
namespace {

TEST(DialogWord, IsTheMessageDialogsWordWithThatKey) {
  const auto dialog = comunits::DialogVocabulary(comunits::VocabularyKeys::YD);
  const auto word = DialogWord(dialog, "vrstrYes");
  EXPECT_EQ(word.key, "vrstrYes");
  const auto same = std::find_if(dialog.begin(), dialog.end(), [](const auto& w) { return w.key == "vrstrYes"; });
  ASSERT_NE(same, dialog.end());
  EXPECT_EQ(word.defaultText, same->defaultText);
  EXPECT_EQ(word.text, same->text);
}

TEST(DialogWord, ForAKeyTheDialogLacksIsAFaultOfTheWordList) {
  const auto dialog = comunits::DialogVocabulary(comunits::VocabularyKeys::YD);
  try {
    (void)DialogWord(dialog, "rstrNoSuchWord");
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "The message dialog has no text rstrNoSuchWord");
  }
}

// What both programs share shows each program's own words, handed to it at the call; a Russian text
// written out here would stay Russian in every language.
TEST(SharedTexts, WriteOutNoRussianText) {
  const auto found = test::RussianTextsOfTheirOwn(JVR_SOURCE_DIR "/admin/common", test::Reach::WholeFolder, {}, {});
  EXPECT_TRUE(found.empty()) << test::Describe(found);
}

}  // namespace
}  // namespace jvr::admincommon

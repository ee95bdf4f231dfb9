/*
 * Checks FillAccess against a table of mode strings for two registered access functions, each of
 * which writes into `told` the right it was given. In the table, a mode has one leading character
 * and then one character per function. A leading '1' gives each function its own character's
 * right. Any other leading character denies every function and shows a message. A wrong length
 * sets the error text and calls no function.
 */
#include <gtest/gtest.h>

#include "ComUnits/forms/AccessMode.h"

namespace jvr::test {
namespace {

// Two access functions; what each was told, "-" when not called.
TEST(AccessMode, TheModeTable) {
  // `told` has one position per function; `shown` is the text passed to the display callback,
  // empty when the callback was not called.
  struct Case {
    const char* mode;
    bool result;
    const char* told;
    const char* errorText;
    const char* shown;
  };
  for (const Case& c : {
           Case{"", true, "--", "", ""},
           Case{"101", true, "01", "", ""},
           Case{"111", true, "11", "", ""},
           Case{"100", true, "00", "", ""},
           // A wrong mode denies everything instead of leaving the rights as they were.
           Case{"011", false, "00", "", "Неверный режим доступа: FMode = \"011\""},
           Case{"x11", false, "00", "", "Неверный режим доступа: FMode = \"x11\""},
           Case{"1", false, "--", "Некорректный список прав доступа\nВыполните процедуру перерегистрации сервиса", ""},
           Case{"1011", false, "--", "Некорректный список прав доступа\nВыполните процедуру перерегистрации сервиса",
                ""},
       }) {
    // This is reset for each case, so a '-' proves that function was not called.
    std::string told = "--";
    comunits::FuncAccessList functions;
    functions.Register([&](bool a) { told[0] = a ? '1' : '0'; });
    functions.Register([&](bool a) { told[1] = a ? '1' : '0'; });
    // It starts as "stale", so the expected empty text shows that FillAccess clears it whenever
    // the length is right.
    std::string errorText = "stale";
    std::string shown;
    EXPECT_EQ(comunits::FillAccess(c.mode, functions, errorText, [&](const std::string& t) { shown = t; }), c.result)
        << c.mode;
    EXPECT_EQ(told, c.told) << c.mode;
    EXPECT_EQ(errorText, c.errorText) << c.mode;
    EXPECT_EQ(shown, c.shown) << c.mode;
  }
}

TEST(AccessMode, NoFunctionsMeansNothingToApply) {
  std::string errorText;
  // With no functions, even a leading '0' gives true, and the display callback is passed empty.
  EXPECT_TRUE(comunits::FillAccess("0", comunits::FuncAccessList{}, errorText, {}));
}

TEST(AccessMode, AnUnsetFunctionIsAProgrammingError) {
  comunits::FuncAccessList functions;
  // An empty function is registered in slot 0; the expected message names that index.
  functions.Register({});
  std::string errorText;
  try {
    (void)comunits::FillAccess("11", functions, errorText, {});
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "TBaseForm.FillAccess: FuncAccessList.Items[0]=nil");
  }
}

}  // namespace
}  // namespace jvr::test

#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/testutils/ModalScript.h"
#include "tests/testutils/ScopedEnv.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {

// The settings folder (XDG_CONFIG_HOME for the test, put back after) turns into a file while the
// main window is open (root writes into any folder, but not under a file): closing tells the first
// failure once, and the window closes all the same; the data module's last save, at the program's
// end, tells nobody and ends normally. `prepare` sets up the data module made over
// `folder`/`iniName`; `open` opens the main window over `dm`.
template <class Dm, class Window>
void ExpectClosingOverAnUnwritableFolderTellsOnce(const std::filesystem::path& folder, const std::string& iniName,
                                                  std::unique_ptr<Dm>& dm, const std::function<void(Dm&)>& prepare,
                                                  const std::function<std::unique_ptr<Window>()>& open,
                                                  ModalScript& script) {
  std::filesystem::create_directories(folder);
  const ScopedEnv configHome("XDG_CONFIG_HOME", folder.string());
  dm = std::make_unique<Dm>(folder / iniName);
  prepare(*dm);
  auto window = open();
  ASSERT_FALSE(window->Terminated());
  ASSERT_TRUE(window->isVisible());
  std::filesystem::remove_all(folder);
  WriteFile(folder, "");
  script.Forget();
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(script.Read(),
            (std::vector<std::string>{"Cannot write " + (folder / iniName).string() + ": Not a directory"}));
  dm.reset();
  EXPECT_EQ(script.Read().size(), 1u);
}

}  // namespace jvr::test

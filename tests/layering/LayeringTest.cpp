#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of the tree and the folders its sources may never include from.
struct LayerRule {
  const char* folder;
  std::vector<std::string> forbidden;
  friend void PrintTo(const LayerRule& r, std::ostream* os) { *os << r.folder; }
};

bool IsSource(const fs::path& p) {
  const auto ext = p.extension();
  return ext == ".h" || ext == ".cpp";
}

// Every `#include "..."` of the folder's sources that names a forbidden folder, as "file: include".
std::vector<std::string> ForbiddenIncludes(const LayerRule& rule) {
  std::vector<std::string> found;
  const fs::path root = fs::path(JVR_SOURCE_ROOT) / rule.folder;
  if (!fs::exists(root)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const auto start = line.find_first_not_of(" \t");
      if (start == std::string::npos || line.compare(start, 8, "#include") != 0) continue;
      const auto open = line.find('"', start);
      if (open == std::string::npos) continue;
      const auto close = line.find('"', open + 1);
      const std::string target = line.substr(open + 1, close - open - 1);
      for (const auto& prefix : rule.forbidden) {
        if (target.rfind(prefix, 0) == 0) {
          found.push_back(fs::relative(entry.path(), JVR_SOURCE_ROOT).string() + ": " + target);
        }
      }
    }
  }
  return found;
}

class LayeringTest : public ::testing::TestWithParam<LayerRule> {};

TEST_P(LayeringTest, FolderIncludesNothingFromTheLayersAboveIt) {
  EXPECT_EQ(ForbiddenIncludes(GetParam()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Tree, LayeringTest,
    ::testing::Values(
        LayerRule{"platform", {"exchange/", "ComUnits/", "admin/", "maildaemon/"}},
        LayerRule{"exchange", {"ComUnits/", "admin/", "maildaemon/"}},
        LayerRule{"exchange/common", {"exchange/webin/", "exchange/ydout/", "exchange/ydin/", "exchange/webout/"}},
        LayerRule{"maildaemon",
                  {"ComUnits/", "admin/", "exchange/webin/", "exchange/ydout/", "exchange/ydin/", "exchange/webout/",
                   "exchange/common/shell/"}},
        LayerRule{"admin",
                  {"maildaemon/", "exchange/webin/", "exchange/ydout/", "exchange/ydin/", "exchange/webout/",
                   "exchange/common/shell/"}},
        LayerRule{"admin/common", {"admin/yd/", "admin/web/"}}, LayerRule{"admin/yd", {"admin/web/"}},
        LayerRule{"admin/web", {"admin/yd/"}},
        LayerRule{
            "ComUnits",
            {"admin/", "maildaemon/", "exchange/webin/", "exchange/ydout/", "exchange/ydin/", "exchange/webout/"}},
        // Inside the framework: the dataset knows no widget; the dialogs layer (guard, modal runs, message
        // box) is the lowest widget folder, the window building blocks (widgets) stand on it alone; the
        // grid reaches its dialogs through a hook they register.
        LayerRule{"ComUnits/data",
                  {"ComUnits/dialogs/", "ComUnits/widgets/", "ComUnits/forms/", "ComUnits/grid/",
                   "ComUnits/griddialogs/", "ComUnits/counts/", "ComUnits/period/", "ComUnits/sortorders/",
                   "ComUnits/svc/", "ComUnits/glyphs/", "ComUnits/helpers/"}},
        LayerRule{
            "ComUnits/dialogs",
            {"ComUnits/widgets/", "ComUnits/forms/", "ComUnits/grid/", "ComUnits/griddialogs/", "ComUnits/counts/",
             "ComUnits/period/", "ComUnits/sortorders/", "ComUnits/svc/", "ComUnits/helpers/"}},
        LayerRule{"ComUnits/widgets",
                  {"ComUnits/forms/", "ComUnits/grid/", "ComUnits/griddialogs/", "ComUnits/counts/", "ComUnits/period/",
                   "ComUnits/sortorders/", "ComUnits/svc/", "ComUnits/helpers/"}},
        LayerRule{"ComUnits/grid", {"ComUnits/forms/", "ComUnits/griddialogs/", "ComUnits/counts/", "ComUnits/svc/"}},
        LayerRule{"ComUnits/griddialogs", {"ComUnits/forms/", "ComUnits/svc/"}},
        LayerRule{"ComUnits/svc", {"ComUnits/forms/", "ComUnits/grid/", "ComUnits/griddialogs/"}}));

std::vector<std::string> SplitPrograms(const std::string& list) {
  std::vector<std::string> programs;
  std::size_t from = 0;
  while (from < list.size()) {
    const auto bar = list.find('|', from);
    const auto to = bar == std::string::npos ? list.size() : bar;
    if (to > from) programs.push_back(list.substr(from, to - from));
    from = to + 1;
  }
  return programs;
}

// The shared libraries a program names in its dynamic section, as readelf lists them.
std::string NeededLibraries(const std::string& program) {
  const std::string command = "readelf -d '" + program + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf{};
  while (pipe && fgets(buf.data(), buf.size(), pipe.get()) != nullptr) out += buf.data();
  return out;
}

TEST(ServiceProgramLinks, NoServiceProgramLinksQt) {
  const auto programs = SplitPrograms(JVR_SERVICE_PROGRAMS);
  ASSERT_FALSE(programs.empty());
  for (const auto& program : programs) {
    const std::string needed = NeededLibraries(program);
    ASSERT_NE(needed.find("NEEDED"), std::string::npos) << program << ": " << needed;
    EXPECT_EQ(needed.find("libQt"), std::string::npos) << program;
  }
}

}  // namespace

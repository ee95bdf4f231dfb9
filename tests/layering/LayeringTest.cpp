#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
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

// A path with its "." and ".." steps taken out, as the tree names it ("admin/web/points/X.h").
std::string Lexical(const fs::path& path) { return path.lexically_normal().generic_string(); }

// The file an include names, as a path from the tree's root, however it is spelled: quoted or in
// angle brackets, with blanks after the "#" or before the name, or relative to the including file
// (a quoted name is looked for beside its file first, as the compiler does, then from the root,
// the tree's only include folder). Empty for a line that includes nothing.
std::string IncludedFile(const std::string& line, const std::string& source) {
  static const std::regex include(R"(^\s*#\s*include\s*(["<])([^">]+)[">])");
  std::smatch match;
  if (!std::regex_search(line, match, include)) return {};
  const std::string name = match[2].str();
  const fs::path folder = fs::path(source).parent_path();
  const bool relative = name.rfind("./", 0) == 0 || name.rfind("../", 0) == 0;
  if (relative) return Lexical(folder / name);
  if (match[1].str() == "\"" && fs::exists(fs::path(JVR_SOURCE_ROOT) / folder / name)) return Lexical(folder / name);
  return Lexical(name);
}

// The files a source includes, from the tree's root, in order; `source` is its path from the root.
std::vector<std::string> Includes(const std::string& source, const std::string& text) {
  std::vector<std::string> targets;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string target = IncludedFile(line, source);
    if (!target.empty()) targets.push_back(std::move(target));
  }
  return targets;
}

// A source of the tree: its path from the root and its text.
struct SourceText {
  std::string path;
  std::string text;
};

// The sources of a folder of the tree with their paths from the tree's root, in sorted order.
std::vector<SourceText> Sources(const std::string& folder) {
  std::vector<SourceText> sources;
  const fs::path root = fs::path(JVR_SOURCE_ROOT) / folder;
  if (!fs::exists(root)) return sources;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && IsSource(entry.path())) {
      std::ifstream in(entry.path());
      std::ostringstream text;
      text << in.rdbuf();
      sources.push_back({fs::relative(entry.path(), JVR_SOURCE_ROOT).generic_string(), text.str()});
    }
  }
  std::sort(sources.begin(), sources.end(), [](const SourceText& a, const SourceText& b) { return a.path < b.path; });
  return sources;
}

// Every include of the sources that names a forbidden folder, as "file: include".
std::vector<std::string> ForbiddenIncludes(const LayerRule& rule, const std::vector<SourceText>& sources) {
  std::vector<std::string> found;
  for (const auto& source : sources) {
    for (const auto& target : Includes(source.path, source.text)) {
      for (const auto& prefix : rule.forbidden) {
        if (target.rfind(prefix, 0) == 0) found.push_back(source.path + ": " + target);
      }
    }
  }
  return found;
}

class LayeringTest : public ::testing::TestWithParam<LayerRule> {};

TEST_P(LayeringTest, FolderIncludesNothingFromTheLayersAboveIt) {
  EXPECT_EQ(ForbiddenIncludes(GetParam(), Sources(GetParam().folder)), std::vector<std::string>{});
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

// The folder directly under `folder` that `path` lies in ("main" of "admin/web/main/TfrmMain.h" under
// "admin/web"); empty for a file of the folder's root or a path outside the folder.
std::string PartOf(const std::string& folder, const std::string& path) {
  const std::string prefix = folder + "/";
  if (path.rfind(prefix, 0) != 0) return {};
  const auto slash = path.find('/', prefix.size());
  return slash == std::string::npos ? std::string() : path.substr(prefix.size(), slash - prefix.size());
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether `target` is the door of its window group under `folder`: `<group>/<Group>Windows.h`, the
// group's name in any letter case ("exportlist/ExportListWindows.h").
bool IsDoor(const std::string& folder, const std::string& target) {
  const std::string group = PartOf(folder, target);
  return !group.empty() && Lower(target) == Lower(folder + "/" + group + "/" + group + "Windows.h");
}

// Every include of a file at the folder's root that names one of its subfolders, as "file: include".
std::vector<std::string> RootIncludesOfParts(const std::string& folder, const std::vector<SourceText>& sources) {
  std::vector<std::string> found;
  for (const auto& source : sources) {
    if (!PartOf(folder, source.path).empty()) continue;
    for (const auto& target : Includes(source.path, source.text)) {
      if (!PartOf(folder, target).empty()) found.push_back(source.path + ": " + target);
    }
  }
  return found;
}

// Every include of a window group's file that names a file of another group other than its door,
// as "file: include".
std::vector<std::string> IncludesPastTheDoors(const std::string& folder, const std::vector<SourceText>& sources) {
  std::vector<std::string> found;
  for (const auto& source : sources) {
    const std::string group = PartOf(folder, source.path);
    if (group.empty()) continue;
    for (const auto& target : Includes(source.path, source.text)) {
      const std::string other = PartOf(folder, target);
      if (!other.empty() && other != group && !IsDoor(folder, target)) found.push_back(source.path + ": " + target);
    }
  }
  return found;
}

// A folder whose own files stand below its subfolders: they include none of them.
class RootLayeringTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RootLayeringTest, FilesAtTheRootIncludeNothingFromTheSubfolders) {
  EXPECT_EQ(RootIncludesOfParts(GetParam(), Sources(GetParam())), std::vector<std::string>{});
}

// admin/common's base (data module, connection errors, ini file, vocabulary) below its config, main and
// requests pieces; a program's data module, vocabulary and what its doors name below its window
// groups, the start among them.
INSTANTIATE_TEST_SUITE_P(Admin, RootLayeringTest, ::testing::Values("admin/common", "admin/web", "admin/yd"));

// A program whose subfolders are its window groups: a group includes another group only through
// that group's door.
class DoorLayeringTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DoorLayeringTest, AGroupIncludesAnotherGroupOnlyThroughItsDoor) {
  EXPECT_EQ(IncludesPastTheDoors(GetParam(), Sources(GetParam())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Admin, DoorLayeringTest, ::testing::Values("admin/web", "admin/yd"));

// The rules hold an include however it is spelled: each spelling of a file planted with one line
// is found by the rule it breaks, and the same spellings of an allowed include pass.
TEST(IncludeSpellings, EachSpellingIsHeldByTheRules) {
  struct Case {
    const char* name;
    const char* source;
    const char* line;
    std::vector<std::string> pastTheDoors;
  };
  const std::string window = "admin/web/main/Planted.cpp: admin/web/points/TfmTrnTypes.h";
  const Case cases[] = {
      {"from the root", "admin/web/main/Planted.cpp", "#include \"admin/web/points/TfmTrnTypes.h\"", {window}},
      {"relative to the file", "admin/web/main/Planted.cpp", "#include \"../points/TfmTrnTypes.h\"", {window}},
      {"through ./", "admin/web/main/Planted.cpp", "#include \"./../points/TfmTrnTypes.h\"", {window}},
      {"in angle brackets", "admin/web/main/Planted.cpp", "#include <admin/web/points/TfmTrnTypes.h>", {window}},
      {"a blank after #", "admin/web/main/Planted.cpp", "# include \"admin/web/points/TfmTrnTypes.h\"", {window}},
      {"blanks everywhere", "admin/web/main/Planted.cpp", "  #  include<admin/web/points/TfmTrnTypes.h>", {window}},
      {"the door, relative", "admin/web/main/Planted.cpp", "#include \"../points/PointsWindows.h\"", {}},
      {"the door in brackets", "admin/web/main/Planted.cpp", "# include <admin/web/points/PointsWindows.h>", {}},
      {"its own group", "admin/web/points/Planted.cpp", "#include \"TfmTrnTypes.h\"", {}},
      {"a line that only names it", "admin/web/main/Planted.cpp", "// #include \"../points/TfmTrnTypes.h\"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IncludesPastTheDoors("admin/web", {{c.source, std::string(c.line) + "\n"}}), c.pastTheDoors);
  }
  // A file at the program's root naming a window group beside it, as the compiler finds it.
  EXPECT_EQ(RootIncludesOfParts("admin/web", {{"admin/web/Planted.cpp", "#include \"main/TfrmMain.h\"\n"}}),
            std::vector<std::string>{"admin/web/Planted.cpp: admin/web/main/TfrmMain.h"});
  // A lower layer naming a higher one in brackets or through "..".
  const LayerRule platform{"platform", {"ComUnits/"}};
  EXPECT_EQ(ForbiddenIncludes(platform, {{"platform/db/Planted.cpp", "#include <ComUnits/data/DataSet.h>\n"},
                                         {"platform/db/Other.cpp", "#include \"../../ComUnits/data/DataSet.h\"\n"}}),
            (std::vector<std::string>{"platform/db/Planted.cpp: ComUnits/data/DataSet.h",
                                      "platform/db/Other.cpp: ComUnits/data/DataSet.h"}));
}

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

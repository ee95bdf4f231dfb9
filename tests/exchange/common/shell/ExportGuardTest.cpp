// The export guard holds by construction: a writing step of the exporters that goes around the mark
// of a checked pass does not compile. Each case plants such a step into a copy of a product file and
// compiles the copy as the build compiles the file itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "tests/testutils/TempDir.h"

namespace jvr::shell::test {
namespace {

namespace fs = std::filesystem;

// The build's command for `file` (a path under the source folder, from compile_commands.json),
// checking `source` for syntax alone; empty when the build does not compile the file.
std::string SyntaxCheckCommand(const std::string& file, const fs::path& source) {
  const std::string commands = jvr::test::ReadFile(fs::path(JVR_BINARY_DIR) / "compile_commands.json");
  const std::string path = (fs::path(JVR_SOURCE_DIR) / file).string();
  const auto entry = commands.find("\"file\": \"" + path + "\"");
  if (entry == std::string::npos) return {};
  const std::string key = "\"command\": \"";
  const auto begin = commands.rfind(key, entry) + key.size();
  std::string command;
  for (auto i = begin; i < entry && commands[i] != '"'; ++i) {
    if (commands[i] == '\\') ++i;  // \" and \\ of the JSON text
    command += commands[i];
  }
  // "<compiler and flags> -o <object> -c <file>", checking the source alone and writing nothing.
  const auto output = command.find(" -o ");
  const auto compiled = command.find(" -c " + path);
  if (output == std::string::npos || compiled == std::string::npos) return {};
  const auto afterOutput = command.find(' ', output + 4);
  return command.substr(0, output) + command.substr(afterOutput, compiled - afterOutput) + " -fsyntax-only " +
         source.string();
}

// Compiles `source` as the build compiles `file`; the compiler's status, its messages in `messages`.
int CompileAs(const std::string& file, const fs::path& source, const jvr::test::TempDir& dir, std::string& messages) {
  const std::string command = SyntaxCheckCommand(file, source);
  if (command.empty()) {
    messages = "the build does not compile " + file;
    return -1;
  }
  const fs::path out = dir / "messages.txt";
  const int status = jvr::test::RunCommand(command + " > " + out.string() + " 2>&1");
  messages = jvr::test::ReadFile(out);
  return status;
}

struct Planted {
  const char* name;
  const char* file;     // the product file
  const char* written;  // a step as the file writes it
  const char* planted;  // the step planted in its place
  const char* refusal;  // what the compiler names in refusing it
};

const Planted kPlanted[] = {
    {"web-out's send date without the mark", "exchange/webout/export/PackageExport.cpp",
     "context_.data.AddSendDateToPackage(writing, packageId_)", "context_.data.AddSendDateToPackage(packageId_)",
     "shell::Writing"},
    {"web-out's registry through the data module's session", "exchange/webout/export/PackageExport.cpp",
     "context_.data.AddSendDateToPackage(writing, packageId_)",
     "context_.data.session().Call(\"JVR_UTILS.ADD_SEND_DATE_TO_PACKAGE\")", "private"},
    {"web-out's list read by a mapper made outside a step", "exchange/webout/export/PackageExport.cpp",
     "context_.data.CreateMapper(writing, type, logCallback())", "context_.data.CreateMapper(type, logCallback())",
     "shell::Writing"},
    {"web-out's earlier run cleared without the mark", "exchange/webout/export/StartUp.cpp",
     "ClearEarlierRun(writing, {folders.work", "ClearEarlierRun({folders.work", "shell::Writing"},
    {"web-out's jobs under a default pass", "exchange/webout/export/WorkerThreads.cpp",
     "WebOutContext c{*data_, pass};", "WebOutContext c{*data_, shell::ExportPass{}};", "ExportPass"},
    {"YD-out's send date without the mark", "exchange/ydout/export/PackageExport.cpp",
     "context_.data.AddSendDateToPackage(writing, packageId_)", "context_.data.AddSendDateToPackage(packageId_)",
     "shell::Writing"},
    {"YD-out's repeats stopped without the mark", "exchange/ydout/export/PackageExport.cpp",
     "context.data.StopUnconfirmedRepeats(writing)", "context.data.StopUnconfirmedRepeats()", "shell::Writing"},
    {"YD-out's list written without the mark", "exchange/ydout/export/PackageExport.cpp",
     "ExportSection(writing, generator, type)", "ExportSection(generator, type)", "shell::Writing"},
    {"YD-out's registry through the session", "exchange/ydout/export/PackageExport.cpp",
     "context_.data.AddSendDateToPackage(writing, packageId_)",
     "context_.data.session_.Call(\"JVR_EXPORT_OUT_PACK.ADD_SEND_DATE_TO_PACKAGE\")", "private"},
    {"YD-out's cycle under a pass made by hand", "exchange/ydout/export/ManagerThread.cpp",
     "                              pass,", "                              shell::ExportPass(nullptr, 0),", "private"},
    {"an archive begun without the mark", "exchange/common/delivery/StreamedArchive.cpp",
     "BeginArchive(writing, target, archive)", "BeginArchive(target, archive)", "shell::Writing"},
    {"an archive sealed without the mark", "exchange/common/delivery/PackageDelivery.cpp",
     "SealArchive(writing, target_, archive, envelope, errorText)",
     "SealArchive(target_, archive, envelope, errorText)", "shell::Writing"},
    {"a copy into the sharing folder without the mark", "exchange/common/delivery/PackageDelivery.cpp",
     "CopyToSharingFolder(writing, file, part, wanted, ec)", "CopyToSharingFolder(file, part, wanted, ec)",
     "shell::Writing"},
    {"a mail without the mark", "exchange/common/delivery/PackageDelivery.cpp", "MailPackage(writing, target_, file)",
     "MailPackage(target_, file)", "shell::Writing"},
    {"the mark kept as a copy", "exchange/common/delivery/PackageDelivery.cpp",
     "return MailPackage(writing, target_, file);",
     "const shell::Writing kept = writing; return MailPackage(kept, target_, file);", "deleted"},
    {"the mark kept as a pointer", "exchange/common/delivery/PackageDelivery.cpp",
     "return MailPackage(writing, target_, file);",
     "static const shell::Writing* kept = &writing; return MailPackage(*kept, target_, file);", "deleted"},
};

TEST(ExportGuard, AWritingStepPlantedAroundTheMarkDoesNotCompile) {
  jvr::test::TempDir dir("jvr-export-guard");
  std::set<std::string> compiled;
  for (const Planted& c : kPlanted) {
    SCOPED_TRACE(c.name);
    const fs::path product = fs::path(JVR_SOURCE_DIR) / c.file;
    std::string messages;
    if (compiled.insert(c.file).second) {
      ASSERT_EQ(CompileAs(c.file, product, dir, messages), 0) << messages;
    }

    std::string text = jvr::test::ReadFile(product);
    const auto at = text.find(c.written);
    if (at == std::string::npos) {
      ADD_FAILURE() << c.file << " no longer writes " << c.written;
      continue;
    }
    text.replace(at, std::string(c.written).size(), c.planted);
    const fs::path copy = dir / fs::path(c.file).filename().string();
    jvr::test::WriteFile(copy, text);
    EXPECT_NE(CompileAs(c.file, copy, dir, messages), 0);
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    const std::string where = copy.filename().string() + ":" + std::to_string(line) + ":";
    EXPECT_NE(messages.find(where), std::string::npos) << where << "\n" << messages;
    EXPECT_NE(messages.find(c.refusal), std::string::npos) << messages;
  }
}

}  // namespace
}  // namespace jvr::shell::test

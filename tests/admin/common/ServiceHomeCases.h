#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/testutils/TempDir.h"

namespace jvr::test {

// The homes that "write Connection.ini" must refuse before it stores anything: a service that is
// not installed, and a home that cannot take a file (a file stands where the folder was, which
// stops root too). Each case has a folder of its own under the test's folder, named after it.
struct ServiceHomeCase {
  const char* name;
  bool inInstalled;
  bool outInstalled;
  bool outHomeIsAFile;
  std::string message;
};

// The cases of a side whose services are `inService` and `outService`, with the dialog's messages.
inline std::vector<ServiceHomeCase> ServiceHomeCases(const std::filesystem::path& dir, const std::string& inService,
                                                     const std::string& outService) {
  const std::string notWritable = "Каталог службы недоступен для записи: " + (dir / "home-is-a-file" / "out").string() +
                                  ". Параметры, пароль и файлы подключения не изменены.";
  return {
      {"home-is-a-file", true, true, true, notWritable},
      {"export-not-installed", true, false, false, "Служба не установлена: " + outService},
      {"import-not-installed", false, true, false, "Служба не установлена: " + inService},
  };
}

// Makes the case's homes under `base`, each holding an old Connection.ini (or the file standing in
// for the export home), and installs the services the case has through `install(isImport, home)`.
inline void PrepareServiceHomes(const ServiceHomeCase& c, const std::filesystem::path& base,
                                const std::function<void(bool isImport, const std::filesystem::path& home)>& install) {
  namespace fs = std::filesystem;
  if (c.inInstalled) install(true, base / "in");
  if (c.outInstalled) install(false, base / "out");
  fs::create_directories(base / "in");
  fs::create_directories(base / "out");
  WriteFile(base / "in" / "Connection.ini", "old in");
  if (c.outHomeIsAFile) {
    fs::remove_all(base / "out");
    WriteFile(base / "out", "a file, not a folder");
  } else {
    WriteFile(base / "out" / "Connection.ini", "old out");
  }
}

// Every old Connection.ini of the case, and the file standing in for a home, is as it was.
inline void ExpectServiceHomesUntouched(const ServiceHomeCase& c, const std::filesystem::path& base) {
  EXPECT_EQ(ReadFile(base / "in" / "Connection.ini"), "old in");
  EXPECT_EQ(ReadFile(c.outHomeIsAFile ? base / "out" : base / "out" / "Connection.ini"),
            c.outHomeIsAFile ? "a file, not a folder" : "old out");
}

}  // namespace jvr::test

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace jvr::svcctl {

// The home folder of a service from its command line: the "--home DIR" (or "--home=DIR")
// argument, else the folder of the program.
[[nodiscard]] std::filesystem::path HomeOfCommand(const std::vector<std::string>& argv);

// What the process backend needs of a unit file: the lines of [Unit] and [Service] it acts on.
struct UnitFile {
  std::string description;
  std::vector<std::string> execStart;  // program and arguments
  std::vector<std::pair<std::string, std::string>> environment;
  std::string user;
  std::uint32_t startTimeoutMs = 90000;  // systemd's defaults
  std::uint32_t stopTimeoutMs = 90000;

  [[nodiscard]] std::filesystem::path home() const { return HomeOfCommand(execStart); }
  [[nodiscard]] std::string program() const;  // the program's file name
};

// Reads a unit file; empty when it does not exist or has no ExecStart. Blank-separated words,
// double quotes group; "Timeout...Sec" take a number of seconds with an optional "s", "min" or
// "ms" ending.
[[nodiscard]] std::optional<UnitFile> ReadUnitFile(const std::filesystem::path& file);

}  // namespace jvr::svcctl

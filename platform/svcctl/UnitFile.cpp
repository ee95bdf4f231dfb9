/*
 * Parses a systemd unit file into a UnitFile. Each line is trimmed, and blank lines and "#" or ";"
 * comments are skipped. A "[...]" line sets the current section, and key=value lines in [Unit] and
 * [Service] fill the fields, with a later line overwriting an earlier one. ExecStart and
 * Environment values are split by SplitWords, and timeouts go through Milliseconds. HomeOfCommand
 * and UnitFile::program then read the parsed ExecStart words.
 */
#include "platform/svcctl/UnitFile.h"

#include <charconv>
#include <fstream>

namespace jvr::svcctl {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits on blanks outside double quotes; the quotes only group and are dropped. `any` keeps an
// empty quoted word, so `a "" b` gives three words with an empty middle one, and `run "my dir" -v`
// gives run, my dir, -v.
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) words.push_back(std::move(word));
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(std::move(word));
  return words;
}

// A number, then an optional unit after blanks: "90" gives 90000, "5 min" gives 300000 and "250ms"
// gives 250. "1.5s", "-1", an empty value or an unknown unit give nothing, and the caller then
// keeps the value it had.
std::optional<std::uint32_t> Milliseconds(std::string_view value) {
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc()) return std::nullopt;
  const std::string_view unit = Trim(std::string_view(end, value.data() + value.size() - end));
  std::uint64_t ms = 0;
  if (unit.empty() || unit == "s" || unit == "sec") {
    ms = n * 1000;
  } else if (unit == "min") {
    ms = n * 60000;
  } else if (unit == "ms" || unit == "msec") {
    ms = n;
  } else {
    return std::nullopt;
  }
  // Clamped, so a huge number of seconds reads as the largest 32-bit count instead of being
  // truncated.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, UINT32_MAX));
}

}  // namespace

// Only the arguments after the program are searched, and a trailing "--home" with no value is
// passed over. {"/opt/a/bin/x", "--home=/srv/a"} gives "/srv/a"; without that argument it gives
// "/opt/a/bin"; an empty argv gives an empty path.
std::filesystem::path HomeOfCommand(const std::vector<std::string>& argv) {
  for (std::size_t i = 1; i < argv.size(); ++i) {
    if (argv[i] == "--home" && i + 1 < argv.size()) return argv[i + 1];
    if (argv[i].starts_with("--home=")) return argv[i].substr(7);
  }
  return argv.empty() ? std::filesystem::path() : std::filesystem::path(argv.front()).parent_path();
}

std::string UnitFile::program() const {
  return execStart.empty() ? std::string() : std::filesystem::path(execStart.front()).filename().string();
}

std::optional<UnitFile> ReadUnitFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  UnitFile unit;
  std::string section;
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view s = Trim(line);
    if (s.empty() || s.front() == '#' || s.front() == ';') continue;
    if (s.front() == '[') {
      // "[Service]" has its ']' at 8, so substr(1, 7) gives "Service"; a header without ']' takes
      // the rest of the line.
      section = std::string(s.substr(1, s.find(']') - 1));
      continue;
    }
    const auto eq = s.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = Trim(s.substr(0, eq));
    const std::string_view value = Trim(s.substr(eq + 1));
    if (section == "Unit" && key == "Description") {
      unit.description = value;
    } else if (section == "Service") {
      if (key == "ExecStart") {
        std::string_view command = value;
        // Prefixes that change how systemd runs the program, not which program it runs.
        while (!command.empty() && (command.front() == '-' || command.front() == '@' || command.front() == '+' ||
                                    command.front() == '!' || command.front() == ':')) {
          command.remove_prefix(1);
        }
        unit.execStart = SplitWords(command);
      } else if (key == "Environment") {
        // Each word is split at its first '=', so "A=b=c" sets A to "b=c"; a word without '=' is
        // dropped.
        for (const auto& assignment : SplitWords(value)) {
          const auto at = assignment.find('=');
          if (at != std::string::npos)
            unit.environment.emplace_back(assignment.substr(0, at), assignment.substr(at + 1));
        }
      } else if (key == "User") {
        unit.user = value;
      } else if (key == "TimeoutStartSec" || key == "TimeoutSec") {
        if (auto ms = Milliseconds(value)) unit.startTimeoutMs = *ms;
        // TimeoutSec sets both timeouts. A TimeoutStartSec or TimeoutStopSec line after it
        // overrides its half, and one before it is overridden, because lines apply in file order.
        if (key == "TimeoutSec") {
          if (auto ms = Milliseconds(value)) unit.stopTimeoutMs = *ms;
        }
      } else if (key == "TimeoutStopSec") {
        if (auto ms = Milliseconds(value)) unit.stopTimeoutMs = *ms;
      }
    }
  }
  // A unit without ExecStart is reported the same way as a missing file.
  if (unit.execStart.empty()) return std::nullopt;
  return unit;
}

}  // namespace jvr::svcctl

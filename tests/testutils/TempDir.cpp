/*
 * Implements the temporary-folder and whole-file helpers. TempDir makes a unique folder with
 * mkdtemp in its constructor and removes it with all its contents in its destructor. WriteFile and
 * ReadFile turn stream failures into exceptions, and RunCommand turns std::system's raw status
 * into an exit code or -1.
 */
#include "tests/testutils/TempDir.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace jvr::test {

TempDir::TempDir(std::string_view prefix) {
  // mkdtemp replaces the trailing six X characters in place, so the pattern must be a writable
  // buffer and only becomes the path once that succeeds.
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::filesystem::path& file, std::string_view content) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  if (status == -1) return -1;
  // A command ended by a signal also gives -1, the same as one the shell could not start at all.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace jvr::test

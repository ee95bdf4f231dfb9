/*
 * Gives each fuzzing process one private temporary folder, made on first use and removed at static
 * destruction. It also writes an input into a named file there and empties a folder while keeping
 * the folder itself.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace jvr::fuzz {

namespace fs = std::filesystem;

namespace {

struct Scratch {
  fs::path folder;
  Scratch() {
    // mkdtemp fills in the trailing six X characters in place and creates the folder, so the
    // pattern must be a writable string that ends in them.
    std::string pattern = (fs::temp_directory_path() / "jvr-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    folder = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    fs::remove_all(folder, ec);
  }
};

}  // namespace

const fs::path& ScratchFolder() {
  // A function-local static makes the folder once, on the first call, and hands every later caller
  // the same path.
  static const Scratch scratch;
  return scratch.folder;
}

fs::path WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size) {
  const fs::path file = ScratchFolder() / name;
  // trunc drops whatever a longer earlier input left in the same file.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
  return file;
}

void EmptyFolder(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

}  // namespace jvr::fuzz

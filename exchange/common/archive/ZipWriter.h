#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "exchange/common/archive/ZipArchive.h"

namespace jvr::archive {

// An archive could not be written; the message names the file and the reason ("No space left on
// device", ...).
class ArchiveWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A zip archive being written, entry after entry: deflated, with the traditional password
// encryption (none when the password is empty), under bare names. The container is minizip's over
// our own file descriptor; compression and encryption are done here, chunk by chunk, because the
// system's minizip build computes the encryption keys with a CRC table of the wrong width.
//
// An entry is either added whole (its CRC is known before its body, as the encryption header's
// check byte wants it) or streamed: its bytes are handed over as they are made, the check byte is
// the high byte of its modification time, and its CRC and sizes follow the body in a data
// descriptor (flag bit 3), as Info-ZIP and every reader of the format expect. A streamed entry
// stays below 4 GiB.
//
// Bodies are deflated in blocks on several threads (see ParallelDeflate) while the caller makes the
// next bytes; a failure there is thrown by a later Write or by EndEntry.
//
// Every failure throws ArchiveWriteError; the writer is then spent, and the caller removes the file.
class ZipWriter {
 public:
  // Creates (or truncates) `archive` with the process's umask.
  ZipWriter(const std::filesystem::path& archive, std::string_view password);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // One entry whose bytes exist already (memory flat: a file is read in chunks, twice).
  void AddEntry(const ZipEntry& entry);

  void BeginEntry(std::string_view name, std::time_t modified);
  void Write(std::string_view bytes);
  void EndEntry();

  // Writes the central directory and closes the file.
  void Close();

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

 private:
  class Body;
  struct Output;

  std::filesystem::path path_;
  std::string password_;
  std::unique_ptr<Output> output_;
  void* zip_ = nullptr;
  std::unique_ptr<Body> body_;  // the entry being written
  bool streamed_ = false;

  [[noreturn]] void Fail(std::string_view what) const;
  void Open(std::string_view name, std::time_t modified, bool streamed, std::uint32_t crc, bool zip64,
            unsigned threads);
  void Finish(std::uint64_t size, std::uint32_t crc);
  [[noreturn]] void FailStreamed();
};

}  // namespace jvr::archive

#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace jvr::archive {

// Deflates a byte stream (raw, as zip entries hold it) in blocks on several threads into one valid
// stream, the way pigz does: every block is primed with the 32 KiB of plain text before it, so it
// may refer back into them as one long stream would, and ends on a byte boundary (a sync flush);
// the last one ends the stream. The compressed blocks reach `output` in order, on one of the
// threads; the CRC-32 and the size of the plain bytes are counted on the way.
//
// Push copies what it is given and returns while the threads work, unless too many blocks are
// still unwritten. The first failure of `output` (or of zlib) stops everything: later calls answer
// false.
class ParallelDeflate {
 public:
  // Takes one compressed block (it may change it in place, to encrypt it, say).
  using Output = std::function<bool(std::string& compressed)>;

  // `threads` compressing threads (at least one).
  ParallelDeflate(int level, unsigned threads, Output output);
  // Stops the threads; blocks not yet written are dropped.
  ~ParallelDeflate();
  ParallelDeflate(const ParallelDeflate&) = delete;
  ParallelDeflate& operator=(const ParallelDeflate&) = delete;

  bool Push(std::string_view bytes);
  // Ends the stream and waits until every block is written.
  bool Finish();

  // Of the plain bytes written so far (all of them after Finish).
  [[nodiscard]] std::uint32_t crc() const noexcept { return crc_; }
  [[nodiscard]] std::uint64_t size() const noexcept { return size_; }

  // The compressing threads for this machine: all but one of its cores, at most four.
  [[nodiscard]] static unsigned DefaultThreads() noexcept;

 private:
  struct Block {
    std::uint64_t number = 0;
    std::string dictionary;  // the plain bytes just before the block
    std::string plain;
    bool last = false;
    std::string compressed;
    std::uint64_t plainSize = 0;
    std::uint32_t crc = 0;
    bool ok = true;
  };

  int level_;
  Output output_;
  std::string filling_;     // plain bytes not yet handed to a thread
  std::string dictionary_;  // the last 32 KiB handed over
  std::uint64_t nextNumber_ = 0;
  bool finishing_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> waiting_;            // for a thread
  std::map<std::uint64_t, Block> done_;  // compressed, waiting for their turn to be written
  std::uint64_t nextToWrite_ = 0;
  bool writing_ = false;       // a thread writes the blocks whose turn it is
  std::size_t unwritten_ = 0;  // handed over and not yet written
  bool failed_ = false;
  bool stopping_ = false;
  std::uint32_t crc_ = 0;
  std::uint64_t size_ = 0;
  std::vector<std::string> plainSpare_;  // buffers of blocks done with, for the next ones
  std::vector<std::string> compressedSpare_;
  std::vector<std::thread> threads_;

  static std::string TakeSpare(std::vector<std::string>& spare);
  bool HandOver(bool last);
  void Run();
  void Compress(Block& block) const;
  void WriteInTurn(std::unique_lock<std::mutex>& lock);
};

}  // namespace jvr::archive

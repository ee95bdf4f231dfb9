/*
 * Push gathers the stream into 1 MiB blocks, and HandOver queues each one in waiting_ with the 32
 * KiB before it, stalling while too many blocks are unwritten. Each worker in Run compresses a
 * block outside the lock and files it in done_ by number. WriteInTurn hands the blocks to output_
 * strictly by number, one writer at a time, combining their CRCs and sizes. Push and Finish touch
 * filling_ and dictionary_ without the lock, so they need one calling thread.
 */
#include "exchange/common/archive/ParallelDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

namespace jvr::archive {
namespace {

constexpr std::size_t kBlock = 1 << 20;
// Deflate refers back at most 32 KiB, so this much history lets each block compress as it would in
// one long stream.
constexpr std::size_t kWindow = 32 * 1024;
// Blocks handed over and not yet written, beyond one per thread, before Push waits for the
// writing to catch up.
constexpr std::size_t kBlocksAhead = 2;

}  // namespace

unsigned ParallelDeflate::DefaultThreads() noexcept {
  const unsigned cores = std::thread::hardware_concurrency();
  // For example, 8 cores give 7, clamped to 4; 1 core, or 0 when the count is unknown, gives 1.
  return std::clamp(cores > 1 ? cores - 1 : 1U, 1U, 4U);
}

ParallelDeflate::ParallelDeflate(int level, unsigned threads, Output output)
    : level_(level), output_(std::move(output)), crc_(static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0))) {
  filling_.reserve(kBlock);
  for (unsigned i = 0; i < std::max(threads, 1U); ++i) threads_.emplace_back([this] { Run(); });
}

ParallelDeflate::~ParallelDeflate() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool ParallelDeflate::Push(std::string_view bytes) {
  if (finishing_) return false;
  while (!bytes.empty()) {
    // For example, with 1,000,000 bytes filled, 48,576 bytes of a new push complete the
    // 1,048,576-byte block, and the rest starts the next one.
    const std::size_t take = std::min(bytes.size(), kBlock - filling_.size());
    filling_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (filling_.size() == kBlock && !HandOver(false)) return false;
  }
  const std::lock_guard lock(mutex_);
  return !failed_;
}

bool ParallelDeflate::Finish() {
  if (finishing_) return false;
  finishing_ = true;
  // Hands over the rest even when it is empty, so a final block with Z_FINISH always ends the
  // stream.
  if (!HandOver(true)) return false;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return failed_ || unwritten_ == 0; });
  return !failed_;
}

bool ParallelDeflate::HandOver(bool last) {
  Block block;
  block.number = nextNumber_++;
  block.dictionary = dictionary_;
  block.plain = std::move(filling_);
  block.last = last;
  // The window of the next block: the end of this one, topped up from before it if short.
  if (block.plain.size() >= kWindow) {
    dictionary_.assign(block.plain, block.plain.size() - kWindow, kWindow);
  } else {
    // For example, a 10 KiB block after a full 32 KiB window makes 42 KiB, and the oldest 10 KiB
    // are dropped.
    dictionary_ += block.plain;
    if (dictionary_.size() > kWindow) dictionary_.erase(0, dictionary_.size() - kWindow);
  }
  std::unique_lock lock(mutex_);
  // Back-pressure: with 4 threads, at most 6 blocks are handed over and still unwritten.
  changed_.wait(lock, [this] { return failed_ || unwritten_ < threads_.size() + kBlocksAhead; });
  // Refilled before the failure check so filling_ stays usable; on failure the block is dropped.
  filling_ = TakeSpare(plainSpare_);
  if (failed_) return false;
  ++unwritten_;
  waiting_.push_back(std::move(block));
  lock.unlock();
  filling_.reserve(kBlock);
  changed_.notify_all();
  return true;
}

void ParallelDeflate::Compress(Block& block) const {
  block.plainSize = block.plain.size();
  block.crc = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
  if (!block.plain.empty()) {
    block.crc = static_cast<std::uint32_t>(
        crc32(block.crc, reinterpret_cast<const Bytef*>(block.plain.data()), static_cast<uInt>(block.plain.size())));
  }
  z_stream zs{};
  // Negative window bits make raw deflate with no zlib header or trailer, as zip entries hold it.
  if (deflateInit2(&zs, level_, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    block.ok = false;
    return;
  }
  if (!block.dictionary.empty() && deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(block.dictionary.data()),
                                                        static_cast<uInt>(block.dictionary.size())) != Z_OK) {
    block.ok = false;
  }
  zs.next_in = reinterpret_cast<Bytef*>(block.plain.data());
  zs.avail_in = static_cast<uInt>(block.plain.size());
  // A sync flush ends a block on a byte boundary; the last one ends the stream.
  const int flush = block.last ? Z_FINISH : Z_SYNC_FLUSH;
  std::size_t made = 0;
  block.compressed.resize(
      std::max(block.compressed.capacity(),
               static_cast<std::size_t>(deflateBound(&zs, static_cast<uLong>(block.plain.size()))) + 64));
  while (block.ok) {
    zs.next_out = reinterpret_cast<Bytef*>(block.compressed.data() + made);
    zs.avail_out = static_cast<uInt>(block.compressed.size() - made);
    const int rc = deflate(&zs, flush);
    made = block.compressed.size() - zs.avail_out;
    // A block that is not the last is done when all its input is taken and output room is left
    // after the sync flush; otherwise the buffer is doubled and deflate is called again.
    if (rc == Z_STREAM_END || (rc == Z_OK && !block.last && zs.avail_in == 0 && zs.avail_out > 0)) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) block.ok = false;
    block.compressed.resize(block.compressed.size() * 2);
  }
  block.compressed.resize(made);
  deflateEnd(&zs);
  block.dictionary.clear();
}

void ParallelDeflate::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    Block block = std::move(waiting_.front());
    waiting_.pop_front();
    block.compressed = TakeSpare(compressedSpare_);
    lock.unlock();
    Compress(block);
    lock.lock();
    block.plain.clear();
    plainSpare_.push_back(std::move(block.plain));
    // Keyed by number, so blocks that finish out of order wait for their turn.
    done_.emplace(block.number, std::move(block));
    WriteInTurn(lock);
  }
}

// A buffer kept from an earlier block (its capacity reused: no new memory per block), or a new one.
std::string ParallelDeflate::TakeSpare(std::vector<std::string>& spare) {
  if (spare.empty()) return {};
  std::string buffer = std::move(spare.back());
  spare.pop_back();
  return buffer;
}

// Writes the blocks whose turn has come, unless another thread is at it already.
void ParallelDeflate::WriteInTurn(std::unique_lock<std::mutex>& lock) {
  // Output runs with the lock released; this flag keeps it to one thread, whose loop also picks up
  // blocks that other threads finish meanwhile.
  if (writing_) return;
  writing_ = true;
  for (auto next = done_.find(nextToWrite_); next != done_.end() && !failed_ && !stopping_;
       next = done_.find(nextToWrite_)) {
    Block block = std::move(next->second);
    done_.erase(next);
    lock.unlock();
    const bool ok = block.ok && output_(block.compressed);
    lock.lock();
    block.compressed.clear();
    compressedSpare_.push_back(std::move(block.compressed));
    if (!ok) {
      failed_ = true;
      break;
    }
    // The stream CRC is built from per-block CRCs: crc32_combine(crc(A), crc(B), length of B)
    // equals crc(AB).
    crc_ = static_cast<std::uint32_t>(crc32_combine(crc_, block.crc, static_cast<z_off_t>(block.plainSize)));
    size_ += block.plainSize;
    ++nextToWrite_;
    --unwritten_;
  }
  writing_ = false;
  changed_.notify_all();
}

}  // namespace jvr::archive

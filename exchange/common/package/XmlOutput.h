#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace jvr::package {

// A buffered output of XML text: to a file descriptor or a sink (handed over in large blocks, so
// memory stays flat) or into a string. Texts are written as well-formed UTF-8: bytes that are not valid UTF-8
// are taken as Windows-1251 characters.
class XmlOutput {
 public:
  XmlOutput() = default;                                  // into a string (Text())
  explicit XmlOutput(const std::filesystem::path& file);  // creates or truncates the file
  // Takes each block as it is complete; what it throws reaches the writer of the text.
  using Sink = std::function<void(std::string_view)>;
  explicit XmlOutput(Sink sink);
  ~XmlOutput();
  XmlOutput(const XmlOutput&) = delete;
  XmlOutput& operator=(const XmlOutput&) = delete;

  void Raw(std::string_view text) {
    buf_.append(text);
    MaybeFlush();
  }
  void Raw(char c) { buf_.push_back(c); }
  // Element text: "&", "<", ">" escaped, carriage returns and control characters as references.
  void Text(std::string_view text);
  // Attribute value: as Text, and '"' escaped.
  void Attribute(std::string_view text);

  // A place to write up to `n` characters directly; Commit the end afterwards.
  char* Reserve(std::size_t n);
  void Commit(char* end) noexcept { buf_.resize(static_cast<std::size_t>(end - buf_.data())); }

  // Writes out what is buffered and closes the file (throws std::system_error naming it), or hands
  // the rest to the sink.
  void Close();
  [[nodiscard]] const std::string& String() const noexcept { return buf_; }
  [[nodiscard]] std::uint64_t BytesWritten() const noexcept { return written_ + buf_.size(); }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  std::string buf_;
  int fd_ = -1;
  Sink sink_;
  std::filesystem::path file_;
  std::uint64_t written_ = 0;

  void MaybeFlush() {
    if ((fd_ >= 0 || sink_) && buf_.size() >= kFlushAt) Flush();
  }
  void Flush();
  void Escaped(std::string_view text, bool attribute);
};

}  // namespace jvr::package

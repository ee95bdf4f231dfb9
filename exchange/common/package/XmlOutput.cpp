/*
 * Buffers XML text in one string and, for file and sink outputs, hands it on in blocks once it
 * reaches kFlushAt bytes; a string output just keeps growing. Text and Attribute escape as they
 * append, first converting input that is not valid UTF-8, while Raw and Reserve/Commit write bytes
 * unchanged. Close flushes the rest and ends the output, after which nothing more reaches the file
 * or sink.
 */
#include "exchange/common/package/XmlOutput.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>

#include "platform/text/Utf8.h"

namespace jvr::package {

XmlOutput::XmlOutput(const std::filesystem::path& file) : file_(file) {
  // O_TRUNC empties an existing file; the 0640 mode applies only when the file is created, and the
  // process umask still narrows it.
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0640);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "Cannot create " + file.string());
  // The extra 64 KiB lets the buffer pass kFlushAt by an ordinary append before MaybeFlush empties
  // it, usually without reallocating.
  buf_.reserve(kFlushAt + 64 * 1024);
}

XmlOutput::XmlOutput(Sink sink) : sink_(std::move(sink)) { buf_.reserve(kFlushAt + 64 * 1024); }

XmlOutput::~XmlOutput() {
  if (fd_ >= 0) ::close(fd_);
}

void XmlOutput::Flush() {
  if (sink_) {
    sink_(buf_);
    written_ += buf_.size();
    buf_.clear();
    return;
  }
  const char* p = buf_.data();
  std::size_t left = buf_.size();
  // write may accept fewer bytes than asked, so the loop resumes from the first unwritten byte; an
  // interruption by a signal (EINTR) is simply retried.
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "Cannot write " + file_.string());
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  written_ += buf_.size();
  buf_.clear();
}

void XmlOutput::Close() {
  if (sink_) {
    Flush();
    // Dropping the sink makes a second Close, and any later MaybeFlush, do nothing.
    sink_ = nullptr;
    return;
  }
  if (fd_ < 0) return;
  Flush();
  const int fd = fd_;
  // fd_ is cleared before close so that, if close fails and throws, the destructor does not close
  // the same descriptor a second time.
  fd_ = -1;
  if (::close(fd) != 0) throw std::system_error(errno, std::generic_category(), "Cannot write " + file_.string());
}

char* XmlOutput::Reserve(std::size_t n) {
  // The returned pointer lies inside buf_ and stays valid only until the next write, so Commit
  // must come before anything else is appended.
  MaybeFlush();
  const std::size_t size = buf_.size();
  buf_.resize(size + n);
  return buf_.data() + size;
}

void XmlOutput::Text(std::string_view text) { Escaped(text, false); }
void XmlOutput::Attribute(std::string_view text) { Escaped(text, true); }

void XmlOutput::Escaped(std::string_view text, bool attribute) {
  // Fast path: nothing to escape and plain ASCII.
  bool plain = true;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Any byte from 0x80 up takes the slow path even in valid UTF-8, because the validity check is
    // made only there.
    if (c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"') {
      plain = false;
      break;
    }
  }
  if (plain) {
    buf_.append(text);
    MaybeFlush();
    return;
  }
  std::string converted;
  if (!text::IsValidUtf8(text)) {
    converted = text::ToUtf8Lenient(text);
    text = converted;
  }
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&':
        buf_.append("&amp;");
        break;
      case '<':
        buf_.append("&lt;");
        break;
      case '>':
        buf_.append("&gt;");
        break;
      case '"':
        if (attribute)
          buf_.append("&quot;");
        else
          buf_.push_back('"');
        break;
      case '\n':
        // In an attribute a literal line feed or tab would be read back as a space under XML
        // attribute-value normalisation, so both go as references; in element text they stay
        // literal.
        if (attribute)
          buf_.append("&#10;");
        else
          buf_.push_back('\n');
        break;
      case '\t':
        if (attribute)
          buf_.append("&#9;");
        else
          buf_.push_back('\t');
        break;
      default:
        if (c < 0x20) {
          // Carriage returns would be read back as line feeds; other control characters have
          // no literal form. Both travel as character references.
          static constexpr char kHex[] = "0123456789ABCDEF";
          buf_.append("&#x");
          // Example: 0x0D gives "&#xD;" and 0x1F gives "&#x1F;"; no leading zero digit is written.
          if (c >= 0x10) buf_.push_back(kHex[c >> 4]);
          buf_.push_back(kHex[c & 15]);
          buf_.push_back(';');
        } else {
          buf_.push_back(ch);
        }
    }
  }
  MaybeFlush();
}

}  // namespace jvr::package

#pragma once

#include <string>
#include <utility>
#include <vector>

namespace jvr::test {

// A whole MIME letter from ydout@jvr.test with the given subject and attachments (name, bytes);
// the names are written as they stand, whatever they hold.
[[nodiscard]] std::string MakeRawLetter(const std::string& subject,
                                        const std::vector<std::pair<std::string, std::string>>& attachments);

// A signed letter (as MakeRawLetter makes it) whose one attachment is in a transfer encoding that
// no reader knows, so it cannot be decoded.
[[nodiscard]] std::string MakeUndecodableLetter(const std::string& subject, const std::string& attachmentName);

}  // namespace jvr::test

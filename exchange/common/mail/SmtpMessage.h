#pragma once

#include <memory>

#include <vmime/vmime.hpp>

#include "exchange/common/mail/Letter.h"

namespace jvr::mail {

// The MIME message of a letter: From (with the sender name), To (the recipient text read as an
// address list), Subject, the body lines as one UTF-8 text part (each line ended by CR LF, the
// transfer encoding left to VMime, so no line is ever cut) and each attachment as a file part.
[[nodiscard]] vmime::shared_ptr<vmime::message> BuildMessage(const TLetter& letter);

}  // namespace jvr::mail

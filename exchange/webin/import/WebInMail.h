#pragma once

#include <memory>
#include <stop_token>

#include "exchange/common/log/Log.h"
#include "exchange/common/mail/MailSettings.h"
#include "exchange/webin/import/WebInThreads.h"

namespace jvr::webin {

// Mail received on the package thread: one gateway for the thread's whole life, which remembers
// the subjects it accepted.
[[nodiscard]] std::unique_ptr<MailReceiver> MakeThreadMailReceiver(const WebInSettings& settings,
                                                                   const mail::Pop3Settings& pop3, log::LogCallback log,
                                                                   std::stop_token stop);
// Mail received on a thread of its own: a fresh gateway every pass.
[[nodiscard]] std::unique_ptr<MailReceiver> MakeExchangeMailReceiver(const WebInSettings& settings,
                                                                     const mail::Pop3Settings& pop3,
                                                                     log::LogCallback log, std::stop_token stop);

}  // namespace jvr::webin

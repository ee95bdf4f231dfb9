#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "exchange/common/mail/SmtpGateway.h"

namespace jvr::mail {

// Owns the gateways that one sender has started (one per letter or per job): finished ones are
// joined and freed whenever a new one is added, and StopAll() (also run by the destructor) asks
// every running one to stop and joins it with a bounded wait. Put it after everything that the
// gateways' callbacks use, so it goes first.
class SmtpGatewayList {
 public:
  SmtpGatewayList() = default;
  ~SmtpGatewayList() { StopAll(); }
  SmtpGatewayList(const SmtpGatewayList&) = delete;
  SmtpGatewayList& operator=(const SmtpGatewayList&) = delete;

  // Starts the gateway and keeps it.
  void Start(std::unique_ptr<TSmtpGateway> gateway);
  // Gateways still running.
  [[nodiscard]] std::size_t Running();
  void StopAll();

 private:
  void Reap();  // with mutex_ held

  std::mutex mutex_;
  std::vector<std::unique_ptr<TSmtpGateway>> gateways_;
};

}  // namespace jvr::mail

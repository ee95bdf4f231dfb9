/*
 * Keeps started gateways under one mutex and frees finished ones whenever one is started or
 * counted.
 */
#include "exchange/common/mail/SmtpGatewayList.h"

namespace jvr::mail {

void SmtpGatewayList::Start(std::unique_ptr<TSmtpGateway> gateway) {
  if (!gateway) return;
  std::lock_guard lock(mutex_);
  Reap();
  gateway->Start();
  gateways_.push_back(std::move(gateway));
}

std::size_t SmtpGatewayList::Running() {
  std::lock_guard lock(mutex_);
  Reap();
  return gateways_.size();
}

void SmtpGatewayList::StopAll() {
  std::vector<std::unique_ptr<TSmtpGateway>> gateways;
  {
    std::lock_guard lock(mutex_);
    // Swapped out under the lock, so the destructors' bounded waits run without holding the mutex.
    gateways.swap(gateways_);
  }
  for (auto& gateway : gateways) gateway->RequestStop();
  gateways.clear();  // each destructor waits (bounded) and joins
}

void SmtpGatewayList::Reap() {
  // Finished is checked first, so Join with a zero wait only joins threads already done.
  std::erase_if(gateways_, [](const std::unique_ptr<TSmtpGateway>& g) { return g->Finished() && g->Join({}); });
}

}  // namespace jvr::mail

#include "exchange/common/mail/SmtpGatewayList.h"

namespace jvr::mail {

void TSmtpGatewayList::Start(std::unique_ptr<TSmtpGateway> gateway) {
  if (!gateway) return;
  std::lock_guard lock(mutex_);
  Reap();
  gateway->Start();
  gateways_.push_back(std::move(gateway));
}

std::size_t TSmtpGatewayList::Running() {
  std::lock_guard lock(mutex_);
  Reap();
  return gateways_.size();
}

void TSmtpGatewayList::StopAll() {
  std::vector<std::unique_ptr<TSmtpGateway>> gateways;
  {
    std::lock_guard lock(mutex_);
    gateways.swap(gateways_);
  }
  for (auto& gateway : gateways) gateway->RequestStop();
  gateways.clear();  // each destructor waits (bounded) and joins
}

void TSmtpGatewayList::Reap() {
  std::erase_if(gateways_, [](const std::unique_ptr<TSmtpGateway>& g) { return g->Finished() && g->Join({}); });
}

}  // namespace jvr::mail

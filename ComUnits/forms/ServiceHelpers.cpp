/*
 * Wraps the platform's host-name and service-control calls; the path lookup turns any
 * std::exception from making the backend or reading the service into an empty string.
 */
#include "ComUnits/forms/ServiceHelpers.h"

#include "ComUnits/svc/SvcBackendFactory.h"
#include "platform/service/HostName.h"
#include "platform/svcctl/SvcManager.h"

namespace jvr::comunits {

std::string GetLocalComputerName() { return service::ComputerName(); }

std::string GetServiceExePath(const std::string& ServiceName) {
  try {
    auto backend = GetSvcBackendFactory()();
    return svcctl::SvcExePath(*backend, ServiceName);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace jvr::comunits

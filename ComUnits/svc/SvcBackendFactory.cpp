/*
 * Holds one process-wide service-backend factory behind a mutex. Setting an empty factory restores
 * the system default. Get returns a copy, so callers make backends without holding the lock.
 */
#include "ComUnits/svc/SvcBackendFactory.h"

#include <mutex>

namespace jvr::comunits {
namespace {

std::mutex& FactoryMutex() {
  static std::mutex mutex;
  return mutex;
}

SvcBackendFactory& Factory() {
  static SvcBackendFactory factory = [] { return svcctl::MakeSystemBackend(); };
  return factory;
}

}  // namespace

void SetSvcBackendFactory(SvcBackendFactory factory) {
  std::lock_guard lock(FactoryMutex());
  Factory() = factory ? std::move(factory) : SvcBackendFactory([] { return svcctl::MakeSystemBackend(); });
}

SvcBackendFactory GetSvcBackendFactory() {
  std::lock_guard lock(FactoryMutex());
  return Factory();
}

}  // namespace jvr::comunits

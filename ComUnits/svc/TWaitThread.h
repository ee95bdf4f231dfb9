#pragma once

#include <cstdint>
#include <string>

#include <QObject>
#include <QPointer>

#include "ComUnits/svc/TfmWait.h"
#include "platform/svcctl/SvcTypes.h"

namespace jvr::comunits {

// The wait window of one service command, seen from the command's thread: making it queues the
// opening of a TfmWait on the main thread, destroying it queues its closing. Neither waits for
// the main thread. One wait window is up at a time: opening one closes any other.
class TWaitThread {
 public:
  // `host` lives on the main thread; nothing is shown once it is gone.
  TWaitThread(QObject* host, std::string displayName, std::uint32_t waitHintMs, svcctl::TSvcStatus kind,
              svcctl::TSvcLabelSet labelSet);
  ~TWaitThread();
  TWaitThread(const TWaitThread&) = delete;
  TWaitThread& operator=(const TWaitThread&) = delete;

  // The window that is up now (main thread only), for tests and the tour.
  [[nodiscard]] static TfmWait* Current();

 private:
  QObject* host_;
  unsigned serial_;
};

}  // namespace jvr::comunits

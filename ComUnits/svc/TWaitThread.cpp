#include "ComUnits/svc/TWaitThread.h"

#include <QMetaObject>
#include <atomic>

namespace jvr::comunits {
namespace {

// The window that is up and the command it belongs to; main thread only.
QPointer<TfmWait>& Shown() {
  static QPointer<TfmWait> shown;
  return shown;
}
unsigned shownSerial = 0;
std::atomic<unsigned> nextSerial{1};

}  // namespace

TWaitThread::TWaitThread(QObject* host, std::string displayName, std::uint32_t waitHintMs, svcctl::TSvcStatus kind,
                         svcctl::TSvcLabelSet labelSet)
    : host_(host), serial_(nextSerial++) {
  QMetaObject::invokeMethod(
      host_,
      [host = host_, serial = serial_, displayName = std::move(displayName), waitHintMs, kind, labelSet] {
        if (Shown()) Shown()->close();
        auto* window = new TfmWait(displayName, waitHintMs, kind, labelSet);
        window->setWindowModality(Qt::ApplicationModal);
        // A command whose controller goes away leaves no window behind.
        QObject::connect(host, &QObject::destroyed, window, &QWidget::close);
        Shown() = window;
        shownSerial = serial;
        window->show();
      },
      Qt::QueuedConnection);
}

TWaitThread::~TWaitThread() {
  QMetaObject::invokeMethod(
      host_,
      [serial = serial_] {
        if (Shown() && shownSerial == serial) Shown()->close();
      },
      Qt::QueuedConnection);
}

TfmWait* TWaitThread::Current() { return Shown().data(); }

}  // namespace jvr::comunits

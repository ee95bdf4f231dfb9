#pragma once

#include <type_traits>
#include <utility>

#include <QObject>
#include <QWidget>

#include "ComUnits/dialogs/Guard.h"

namespace jvr::comunits {

// Connects `signal` of `sender` to `body`, run under the slot guard of `form`: an exception of the
// body is shown over the form and ends the slot. The connection dies with the form. The body takes
// the signal's arguments when it can, else none (a `triggered(bool)` may run a `[this] { ... }`).
template <class Sender, class Signal, class Body>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, QWidget* form, Body body) {
  return QObject::connect(sender, signal, form, [form, body = std::move(body)](const auto&... args) {
    (void)Guard(form, [&] {
      if constexpr (std::is_invocable_v<const Body&, decltype(args)...>) {
        body(args...);
      } else {
        body();
      }
    });
  });
}

}  // namespace jvr::comunits

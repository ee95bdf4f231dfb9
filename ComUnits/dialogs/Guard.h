#pragma once

#include <exception>
#include <string>
#include <utility>

class QWidget;

namespace jvr::comunits {

// Shows the text of an exception that reached a slot, in an error box over `parent`.
void ShowGuardError(QWidget* parent, const std::string& text) noexcept;

// Runs a slot's body so that no exception leaves it: the error is shown and the slot ends.
// Answers whether the body ran to its end.
template <class Body>
bool Guard(QWidget* parent, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (const std::exception& e) {
    ShowGuardError(parent, e.what());
  } catch (...) {
    ShowGuardError(parent, "Unknown error");
  }
  return false;
}

}  // namespace jvr::comunits

#pragma once

#include <exception>
#include <string>
#include <utility>

class QWidget;

namespace jvr::comunits {

// Shows the text of an exception that reached a slot, in an error box over `parent`.
void ShowGuardError(QWidget* parent, const std::string& text) noexcept;
// Writes the text of an exception to the standard error stream.
void ReportAtExit(const char* text) noexcept;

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

// Runs the steps of one closing, each on its own, so that a step that fails keeps no other from
// saving its part, and shows the first error alone when it finishes: a settings folder that cannot
// be written is told once, however many files the closing writes, and the closing goes on.
class GuardedSteps {
 public:
  explicit GuardedSteps(QWidget* parent) noexcept : parent_(parent) {}
  GuardedSteps(const GuardedSteps&) = delete;
  GuardedSteps& operator=(const GuardedSteps&) = delete;
  ~GuardedSteps() { Finish(); }

  // Answers whether the step ran to its end.
  template <class Body>
  bool Run(Body&& body) noexcept {
    try {
      std::forward<Body>(body)();
      return true;
    } catch (const std::exception& e) {
      Keep(e.what());
    } catch (...) {
      Keep("Unknown error");
    }
    return false;
  }

  // Shows the first error, once; answers whether every step ran to its end.
  bool Finish() noexcept;

 private:
  void Keep(const char* text) noexcept;

  QWidget* parent_;
  bool failed_ = false;
  bool shown_ = false;
  std::string error_;
};

// Runs a step of a program's end, after its windows have closed: an error goes to the standard
// error stream, since no window is left to show it.
template <class Body>
bool GuardAtExit(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (const std::exception& e) {
    ReportAtExit(e.what());
  } catch (...) {
    ReportAtExit("Unknown error");
  }
  return false;
}

}  // namespace jvr::comunits

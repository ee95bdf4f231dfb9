#pragma once

#include <memory>
#include <utility>

namespace jvr::comunits {

// Windows are made in two steps, because a C++ constructor cannot reach the overrides of the
// class being made: the constructor builds the widgets, then Create runs the form's creation
// hooks (RunCreateHooks) in their fixed order, when every override is in place.
template <class Form, class... Args>
[[nodiscard]] std::unique_ptr<Form> MakeForm(Args&&... args) {
  auto form = std::make_unique<Form>(std::forward<Args>(args)...);
  form->RunCreateHooks();
  return form;
}

}  // namespace jvr::comunits

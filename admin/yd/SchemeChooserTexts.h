#pragma once

namespace jvr::comunits {
struct ShemaFormTexts;
}  // namespace jvr::comunits

namespace jvr::ydadmin {

// The schema chooser's captions from the vocabulary, in the language chosen: the program start's
// chooser ("/scheme") and the main window's schema change.
[[nodiscard]] comunits::ShemaFormTexts YDSchemeChooserTexts();

}  // namespace jvr::ydadmin

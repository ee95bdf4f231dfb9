#pragma once

#include <string>

namespace jvr::comunits {

class TBaseForm;

// A program's words for the find, sort, filter and report commands of its data windows.
struct DataCommandTexts {
  std::string find, sort, filter, report;
};

// Puts the program's words on a data window's commands: the actions and the pop-up menu's items
// (caption and hint) of find, sort, filter and report, and of the navigation, whose words are the
// message dialog's (DialogTexts: first, prior, next and last record, refresh).
void ApplyDataCommandTexts(TBaseForm& form, const DataCommandTexts& texts);

}  // namespace jvr::comunits

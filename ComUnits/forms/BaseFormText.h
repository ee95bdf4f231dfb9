#pragma once

#include <string_view>

#include <QString>

#include "ComUnits/texts/UILanguage.h"

// What the files of TBaseForm share and nothing else uses.
namespace jvr::comunits::baseform {

// The framework's text in the program's language (Russian or English).
[[nodiscard]] inline QString Lang(std::string_view russian, std::string_view english) {
  return QString::fromStdString(comres::ChooseLangText(russian, english));
}

}  // namespace jvr::comunits::baseform

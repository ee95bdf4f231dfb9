#pragma once

#include <string>

#include <QString>

namespace jvr::comunits {

// A text of the vocabulary or of the database layer (UTF-8) as a widget shows it.
[[nodiscard]] inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace jvr::comunits

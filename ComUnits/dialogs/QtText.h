#pragma once

#include <initializer_list>
#include <string>

#include <QString>
#include <QStringList>

namespace jvr::comunits {

// A text of the vocabulary or of the database layer (UTF-8) as a widget shows it.
[[nodiscard]] inline QString Q(const std::string& text) { return QString::fromStdString(text); }
// A widget's text as the vocabulary and the database layer take it.
[[nodiscard]] inline std::string S(const QString& text) { return text.toStdString(); }
// Texts of the vocabulary, in their order, as a radio group or a legend takes them.
[[nodiscard]] inline QStringList QTexts(std::initializer_list<const std::string*> texts) {
  QStringList shown;
  for (const std::string* text : texts) shown << Q(*text);
  return shown;
}

}  // namespace jvr::comunits

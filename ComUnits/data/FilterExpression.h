#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "ComUnits/data/FieldType.h"

namespace jvr::data {

// A client-side filter text such as "(TYPE_CHANGE = 0 OR TYPE_CHANGE = 1) AND RCHECK = '+'",
// parsed once into a predicate over a row.
//
// Grammar: comparisons (=, <>, !=, <, >, <=, >=) between field names, numbers and quoted texts
// ('...' with '' for a quote), "field IS [NOT] NULL", joined by AND, OR, NOT and parentheses
// (keywords and field names in any letter case; a name may be written in [brackets]). A
// comparison with a NULL value is false. Texts compare case-sensitively.
class FilterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FilterExpression {
 public:
  struct Node;

  // Throws FilterError ("Filter expression \"<text>\": <what> at position <n>").
  explicit FilterExpression(const QString& text);
  ~FilterExpression();
  FilterExpression(FilterExpression&&) noexcept;
  FilterExpression& operator=(FilterExpression&&) noexcept;

  [[nodiscard]] const QString& Text() const noexcept { return text_; }
  // Upper-case names of the fields the expression reads, in order of first appearance.
  [[nodiscard]] const QStringList& FieldNames() const noexcept { return fields_; }

  // A row as the predicate sees it: the value and type of field FieldNames()[i]; where `text` is
  // given, the field's text as the server sent it (nullopt for NULL), from which a whole-number field
  // compared with a number is read directly (a list's choices filter every row by such comparisons).
  struct RowAccess {
    std::function<QVariant(int)> value;
    std::function<TypeOid(int)> type;
    std::function<std::optional<std::string_view>(int)> text;
  };
  [[nodiscard]] bool Matches(const RowAccess& row) const;

 private:
  QString text_;
  QStringList fields_;
  std::unique_ptr<Node> root_;
};

}  // namespace jvr::data

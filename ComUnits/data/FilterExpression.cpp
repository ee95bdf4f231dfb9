/*
 * Parses a filter text into a tree of nodes and evaluates that tree against one row at a time. The
 * Parser tokenizes the whole text first, then builds the tree by recursive descent; field names
 * are collected into the expression's name list as they appear, and each operand keeps its index
 * into that list. Matches walks the tree, reading fields through RowAccess by those indexes.
 * Whole-number fields compared with numbers can be read straight from the row's text; other
 * comparisons go through QVariant values and CompareValues.
 */
#include "ComUnits/data/FilterExpression.h"

#include <charconv>
#include <vector>

#include "ComUnits/data/FieldValue.h"

namespace jvr::data {

// One node shape serves every kind: And and Or use left and right, Not uses only left, Compare
// uses a, op and b, and IsNull and IsNotNull use only a.
struct FilterExpression::Node {
  enum class Kind { And, Or, Not, Compare, IsNull, IsNotNull };
  enum class Op { Eq, Ne, Lt, Gt, Le, Ge };
  struct Operand {
    int field = -1;  // index into FieldNames(), or -1 for a literal
    QVariant literal;
    // Set only for a Number token (literal is then a double); Compare uses it to decide when a
    // text field compares as a number.
    bool number = false;
  };

  Kind kind;
  Op op = Op::Eq;
  std::unique_ptr<Node> left, right;
  Operand a, b;
};

namespace {

using Node = FilterExpression::Node;

struct Token {
  enum class Type { Name, Number, Text, Op, LParen, RParen, End } type;
  QString text;
  // A 0-based index into the filter text; the End token holds the text's length.
  int position;
};

class Parser {
 public:
  // Tokenizing runs in the constructor, so a lexical error throws before any parsing starts.
  Parser(const QString& text, QStringList& fields) : text_(text), fields_(fields) { Tokenize(); }

  std::unique_ptr<Node> ParseAll() {
    auto node = ParseOr();
    // Anything left after a complete expression, such as a stray ")", is an error.
    if (Peek().type != Token::Type::End) Fail("unexpected \"" + Peek().text + "\"", Peek().position);
    return node;
  }

 private:
  const QString& text_;
  QStringList& fields_;
  std::vector<Token> tokens_;
  std::size_t at_ = 0;

  [[noreturn]] void Fail(const QString& what, int position) const {
    // The position is shown counting from 1.
    throw FilterError(
        QString("Filter expression \"%1\": %2 at position %3").arg(text_, what).arg(position + 1).toStdString());
  }

  static bool IsNameStart(QChar c) { return c.isLetter() || c == '_'; }
  static bool IsNamePart(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$' || c == '#' || c == '.'; }

  void Tokenize() {
    const int n = static_cast<int>(text_.size());
    int i = 0;
    while (i < n) {
      const QChar c = text_[i];
      if (c.isSpace()) {
        ++i;
      } else if (c == '(') {
        tokens_.push_back({Token::Type::LParen, "(", i++});
      } else if (c == ')') {
        tokens_.push_back({Token::Type::RParen, ")", i++});
      } else if (c == '\'' || c == '"') {
        // Either quote character opens a text, so a "..." is a text literal and not a field name;
        // the opening character doubled inside stands for itself: 'it''s' gives it's.
        const int start = i++;
        QString value;
        for (;;) {
          if (i >= n) Fail("unterminated text", start);
          if (text_[i] == c) {
            if (i + 1 < n && text_[i + 1] == c) {
              value += c;
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          value += text_[i++];
        }
        tokens_.push_back({Token::Type::Text, value, start});
      } else if (c == '[') {
        const int start = i;
        // A bracketed name runs to the first ']' and is trimmed, so it may hold spaces; there is
        // no escape for ']'.
        const int close = text_.indexOf(']', i);
        if (close < 0) Fail("unterminated field name", start);
        tokens_.push_back({Token::Type::Name, text_.mid(i + 1, close - i - 1).trimmed(), start});
        i = close + 1;
      } else if (c.isDigit() ||
                 ((c == '-' || c == '+' || c == '.') && i + 1 < n && (text_[i + 1].isDigit() || text_[i + 1] == '.'))) {
        const int start = i++;
        while (i < n && (text_[i].isDigit() || text_[i] == '.' || text_[i] == 'e' || text_[i] == 'E' ||
                         ((text_[i] == '-' || text_[i] == '+') && (text_[i - 1] == 'e' || text_[i - 1] == 'E')))) {
          ++i;
        }
        tokens_.push_back({Token::Type::Number, text_.mid(start, i - start), start});
      } else if (IsNameStart(c)) {
        const int start = i++;
        while (i < n && IsNamePart(text_[i])) ++i;
        tokens_.push_back({Token::Type::Name, text_.mid(start, i - start), start});
      } else if (c == '=') {
        tokens_.push_back({Token::Type::Op, "=", i++});
      } else if (c == '<' || c == '>' || c == '!') {
        const int start = i++;
        QString op(c);
        // Two-character operators are <=, >=, != and <>; a lone "!" is refused.
        if (i < n && (text_[i] == '=' || (c == '<' && text_[i] == '>'))) op += text_[i++];
        if (op == "!") Fail("unexpected \"!\"", start);
        tokens_.push_back({Token::Type::Op, op, start});
      } else {
        Fail(QString("unexpected \"%1\"").arg(c), i);
      }
    }
    // The End sentinel lets Peek and Take never index past the vector.
    tokens_.push_back({Token::Type::End, "end of text", n});
  }

  const Token& Peek() const { return tokens_[at_]; }
  // Take stops at End, so taking again at the end keeps returning End.
  const Token& Take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }
  bool IsKeyword(const char* word) const {
    return Peek().type == Token::Type::Name && Peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }

  std::unique_ptr<Node> Join(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->left = std::move(l);
    node->right = std::move(r);
    return node;
  }

  // OR binds loosest, then AND, then NOT; the loops make chains left-associative: "A=1 OR B=2 AND
  // C=3" gives Or(A=1, And(B=2, C=3)).
  std::unique_ptr<Node> ParseOr() {
    auto node = ParseAnd();
    while (IsKeyword("OR")) {
      Take();
      node = Join(Node::Kind::Or, std::move(node), ParseAnd());
    }
    return node;
  }

  std::unique_ptr<Node> ParseAnd() {
    auto node = ParseNot();
    while (IsKeyword("AND")) {
      Take();
      node = Join(Node::Kind::And, std::move(node), ParseNot());
    }
    return node;
  }

  std::unique_ptr<Node> ParseNot() {
    if (IsKeyword("NOT")) {
      Take();
      // NOT recurses, so "NOT NOT A=1" nests; its operand is kept in left and right stays null.
      return Join(Node::Kind::Not, ParseNot(), nullptr);
    }
    return ParsePrimary();
  }

  std::unique_ptr<Node> ParsePrimary() {
    if (Peek().type == Token::Type::LParen) {
      Take();
      auto node = ParseOr();
      if (Peek().type != Token::Type::RParen) Fail("expected \")\"", Peek().position);
      Take();
      return node;
    }
    auto node = std::make_unique<Node>();
    node->a = ParseOperand();
    // After the first operand comes either IS [NOT] NULL or a comparison operator.
    if (IsKeyword("IS")) {
      Take();
      bool negated = false;
      if (IsKeyword("NOT")) {
        Take();
        negated = true;
      }
      if (!IsKeyword("NULL")) Fail("expected NULL", Peek().position);
      Take();
      // Only a field may stand before IS NULL; a comparison between two literals is allowed.
      if (node->a.field < 0) Fail("IS NULL needs a field", Peek().position);
      node->kind = negated ? Node::Kind::IsNotNull : Node::Kind::IsNull;
      return node;
    }
    if (Peek().type != Token::Type::Op) Fail("expected a comparison", Peek().position);
    const QString op = Take().text;
    node->kind = Node::Kind::Compare;
    // The token is one of the operators the tokenizer makes, so the last branch can only be ">=".
    node->op = op == "="                  ? Node::Op::Eq
               : op == "<>" || op == "!=" ? Node::Op::Ne
               : op == "<"                ? Node::Op::Lt
               : op == ">"                ? Node::Op::Gt
               : op == "<="               ? Node::Op::Le
                                          : Node::Op::Ge;
    node->b = ParseOperand();
    return node;
  }

  Node::Operand ParseOperand() {
    const Token& t = Peek();
    Node::Operand operand;
    switch (t.type) {
      case Token::Type::Number: {
        bool ok = false;
        const double d = t.text.toDouble(&ok);
        if (!ok) Fail("bad number \"" + t.text + "\"", t.position);
        operand.literal = d;
        operand.number = true;
        break;
      }
      case Token::Type::Text:
        operand.literal = t.text;
        break;
      case Token::Type::Name: {
        if (t.text.compare("NULL", Qt::CaseInsensitive) == 0) Fail("NULL is only allowed after IS", t.position);
        if (t.text.isEmpty()) Fail("empty field name", t.position);
        // Names are upper-cased and interned: a new name takes the next index and a repeat reuses
        // its index, so "a = 1 OR A = 2" reads a single field, at index 0.
        const QString name = t.text.toUpper();
        operand.field = static_cast<int>(fields_.indexOf(name));
        if (operand.field < 0) {
          operand.field = static_cast<int>(fields_.size());
          fields_.push_back(name);
        }
        break;
      }
      default:
        Fail("expected a field, a number or a text", t.position);
    }
    // The operand's token is consumed only after it has been accepted; each failure throws first.
    Take();
    return operand;
  }
};

QVariant OperandValue(const Node::Operand& o, const FilterExpression::RowAccess& row) {
  return o.field >= 0 ? row.value(o.field) : o.literal;
}

bool Holds(Node::Op op, int c) {
  switch (op) {
    case Node::Op::Eq:
      return c == 0;
    case Node::Op::Ne:
      return c != 0;
    case Node::Op::Lt:
      return c < 0;
    case Node::Op::Gt:
      return c > 0;
    case Node::Op::Le:
      return c <= 0;
    case Node::Op::Ge:
      return c >= 0;
  }
  return false;
}

// A whole-number field against a number, read from the field's text: the comparison the general
// path makes (both sides as doubles; NULL or a text that is no whole number matches nothing)
// without a QVariant per row. Nothing when the comparison is of another kind.
std::optional<bool> CompareWholeNumber(const Node& node, const FilterExpression::RowAccess& row) {
  // This path applies only when the caller supplies the row's text.
  if (!row.text) return std::nullopt;
  const bool fieldFirst = node.a.field >= 0 && node.b.field < 0 && node.b.number;
  const bool fieldSecond = node.b.field >= 0 && node.a.field < 0 && node.a.number;
  if (!fieldFirst && !fieldSecond) return std::nullopt;
  const int field = fieldFirst ? node.a.field : node.b.field;
  if (ClassOf(row.type(field)) != TypeClass::Integer) return std::nullopt;
  const std::optional<std::string_view> text = row.text(field);
  if (!text) return false;
  long long whole = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), whole);
  // from_chars must use the whole text, so "12x", "1.0", " 7" and "+5" match nothing, just as NULL
  // does.
  if (error != std::errc() || end != text->data() + text->size()) return false;
  const double value = static_cast<double>(whole);
  const double number = (fieldFirst ? node.b : node.a).literal.toDouble();
  const double left = fieldFirst ? value : number;
  const double right = fieldFirst ? number : value;
  // Field text "42" against 40 with ">" gives left 42, right 40, c = 1, true; written "40 < A",
  // left is 40 and right 42, c = -1, so "<" holds.
  return Holds(node.op, left < right ? -1 : (right < left ? 1 : 0));
}

bool Compare(const Node& node, const FilterExpression::RowAccess& row) {
  if (const std::optional<bool> whole = CompareWholeNumber(node, row)) return *whole;
  const QVariant a = OperandValue(node.a, row);
  const QVariant b = OperandValue(node.b, row);
  // A NULL on either side makes every comparison false, including "<>"; only IS NULL matches a
  // NULL field.
  if (a.isNull() || b.isNull()) return false;
  // The field's type decides how both sides compare; two literals compare as their kinds say.
  TypeOid type = oid::kText;
  // The first field's type wins; with no field, two numbers compare as doubles and any other pair
  // as texts.
  if (node.a.field >= 0)
    type = row.type(node.a.field);
  else if (node.b.field >= 0)
    type = row.type(node.b.field);
  else if (node.a.number && node.b.number)
    type = oid::kFloat8;
  // A text field compared with a number compares as a number when its text is one.
  if (ClassOf(type) == TypeClass::Text && (node.a.number || node.b.number)) {
    bool okA = false, okB = false;
    a.toDouble(&okA);
    b.toDouble(&okB);
    // A text field holding "007" compared with 7 compares as 7 = 7 and holds; "abc" against 7
    // stays a text comparison.
    if (okA && okB) type = oid::kFloat8;
  }
  return Holds(node.op, CompareValues(a, b, type));
}

bool Evaluate(const Node& node, const FilterExpression::RowAccess& row) {
  switch (node.kind) {
    case Node::Kind::And:
      // && and || short-circuit, so the right side is not evaluated once the left decides.
      return Evaluate(*node.left, row) && Evaluate(*node.right, row);
    case Node::Kind::Or:
      return Evaluate(*node.left, row) || Evaluate(*node.right, row);
    case Node::Kind::Not:
      return !Evaluate(*node.left, row);
    case Node::Kind::IsNull:
      return row.value(node.a.field).isNull();
    case Node::Kind::IsNotNull:
      return !row.value(node.a.field).isNull();
    case Node::Kind::Compare:
      return Compare(node, row);
  }
  return false;
}

}  // namespace

// text_ is set before the body runs, so the parser's reference points at the member, and the
// parser fills fields_ directly.
FilterExpression::FilterExpression(const QString& text) : text_(text) {
  Parser parser(text_, fields_);
  root_ = parser.ParseAll();
}

FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

bool FilterExpression::Matches(const RowAccess& row) const { return Evaluate(*root_, row); }

}  // namespace jvr::data

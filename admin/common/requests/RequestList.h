#pragma once

#include <utility>
#include <vector>

#include <QColor>
#include <QString>

namespace jvr::admincommon {

// What the request lists of both programs decide alike. Their kind column holds 0 for a recharge,
// 1 a debit, 2 a limit change and 3 an online card limit.

// The row colour of a request kind, which is also its legend's colour; invalid for another value.
[[nodiscard]] QColor RequestKindColour(int kind);
// The colours of the four kinds in their order, as the legends show them.
[[nodiscard]] std::vector<QColor> RequestKindColours();

// The condition of the request-kind radio group on the list's kind column: 0 recharges and debits
// ("ОИ"), 1 limit changes ("ОИЛ"), 2 online card limits ("ИЛО карты"); empty for all (3) and for
// any other choice.
[[nodiscard]] QString RequestKindCondition(int choice, const QString& column);

// A text of the list taken from the vocabulary: bound as the parameter `param`, never spliced into
// the statement ("CAST(:param AS varchar)").
[[nodiscard]] QString BoundText(const QString& param);

// The names of an online limit's type, as SQL expressions (bound texts, a column).
struct OnlineLimitNames {
  QString count;    // the YD limit type 0: a count of services
  QString sum;      // 1: a sum of services
  QString service;  // 2: one service, named by the row
  QString unknown;  // any other value
};
// How the YD side numbers the limit types a list's column holds: (value of the column, YD type).
using OnlineLimitTypes = std::vector<std::pair<int, int>>;

// The SQL naming an online limit's type from `column`, each value by the YD limit type it stands for.
[[nodiscard]] QString OnlineLimitNameSql(const QString& column, const OnlineLimitTypes& types,
                                         const OnlineLimitNames& names);

}  // namespace jvr::admincommon

/*
 * Gives the request lists of both programs their shared row colours per kind, the kind filter's
 * SQL condition, and SQL fragments that bind vocabulary texts and name online limit types by a
 * CASE expression.
 */
#include "admin/common/requests/RequestList.h"

namespace jvr::admincommon {

QColor RequestKindColour(int kind) {
  // Red, green, blue of recharges, debits, limit changes and online card limits.
  static const int colours[4][3] = {{206, 206, 255}, {255, 255, 128}, {221, 255, 221}, {245, 215, 203}};
  // Kinds outside 0..3 get a default-constructed, invalid QColor instead of reading past the
  // table.
  if (kind < 0 || kind > 3) return {};
  return QColor(colours[kind][0], colours[kind][1], colours[kind][2]);
}

std::vector<QColor> RequestKindColours() {
  return {RequestKindColour(0), RequestKindColour(1), RequestKindColour(2), RequestKindColour(3)};
}

QString RequestKindCondition(int choice, const QString& column) {
  switch (choice) {
    case 0:
      // %1 is used twice, so the column is in both comparisons: "kind" gives "(kind = 0 OR kind =
      // 1)".
      return QString("(%1 = 0 OR %1 = 1)").arg(column);
    case 1:
      return QString("%1 = 2").arg(column);
    case 2:
      return QString("%1 = 3").arg(column);
    default:
      return {};
  }
}

// "name" gives "CAST(:name AS varchar)": the text reaches the statement only as a bound value,
// typed as varchar.
QString BoundText(const QString& param) { return QString("CAST(:%1 AS varchar)").arg(param); }

QString OnlineLimitNameSql(const QString& column, const OnlineLimitTypes& types, const OnlineLimitNames& names) {
  QString sql = "CASE " + column;
  // A pair whose YD type is not 0, 1 or 2 adds no WHEN branch and falls to the ELSE name: column t
  // with types {(5,0),(7,9)} gives "CASE t WHEN 5 THEN <count> ELSE <unknown> END".
  for (const auto& [value, ydType] : types) {
    const QString* name = ydType == 0   ? &names.count
                          : ydType == 1 ? &names.sum
                          : ydType == 2 ? &names.service
                                        : nullptr;
    if (name) sql += QString(" WHEN %1 THEN %2").arg(value).arg(*name);
  }
  return sql + " ELSE " + names.unknown + " END";
}

}  // namespace jvr::admincommon

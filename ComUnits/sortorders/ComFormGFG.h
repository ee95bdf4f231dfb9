#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <QList>
#include <QString>
#include <QStringList>

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {

// Saved sort orders (unit uComFormGFG): the order a user chose in the sort dialog, kept per schema,
// per program and per query in ComFormGFG.INI and found again the next time the window opens.
//
// Only queries built for it take part: they end in "&ORDER &FIELD", with ORDER holding "ORDER BY"
// and FIELD the order list.
//
// The file: $XDG_CONFIG_HOME/jvr/ComFormGFG.INI (~/.config/jvr/ when unset).
[[nodiscard]] std::filesystem::path ComFormGfgIniPath();
// The full file name of the running program.
[[nodiscard]] std::string GetModuleFileNameStr();

// UPPER(schema) + "/" + module file name + "/" + "OrderBy".
[[nodiscard]] std::string GetOrderBySection(const QString& schema, const std::string& moduleName);

// The check value over a query's SQL text: lines joined by CR LF with CR LF after the last and one
// blank appended, characters as Windows-1251 codes; X := X xor (i + code of T[i]) for every
// 1-based i but the last unless T[i] and T[i + 1] are both NUL. Written with at least four
// upper-case hex digits.
[[nodiscard]] QString OrderCheckValue(const QString& sqlText);

// Splits a comma text: commas and blanks separate items, double quotes group.
[[nodiscard]] QStringList SplitCommaText(const QString& text);

class SortOrders {
 public:
  explicit SortOrders(std::filesystem::path iniFile = ComFormGfgIniPath(),
                      std::string moduleName = std::filesystem::path(GetModuleFileNameStr()).filename().string());

  // [UPPER(schema)_ORDERBY] SAVE, true when missing.
  [[nodiscard]] bool IsSaveOrderBy(const QString& schema) const;
  void WriteDefOrderBy(const QString& schema, const QString& key, const QString& value);
  [[nodiscard]] bool ReadDefOrderBy(const QString& schema, const QString& key, QString& value) const;
  void DeleteDefOrderBy(const QString& schema, const QString& key);
  void WriteOrderBy(const QString& schema, const QString& key, const QString& value);
  [[nodiscard]] bool ReadOrderBy(const QString& schema, const QString& key, QString& value) const;
  void DeleteOrderBy(const QString& schema, const QString& key);

  // A query takes part when it has the macros ORDER and FIELD and ORDER begins with "ORDER".
  [[nodiscard]] static bool Qualifies(const data::DataSet& query);
  // Owner name and "." (when the query has an owner), query name, ".", the check value.
  [[nodiscard]] static QString GetOrderKey(const data::DataSet& query);

  // The message of a saved order that names no field of the query; the order is then deleted.
  using BadOrderReport = std::function<void(const QString& message)>;

  // Writes the opening value of FIELD as "_def" and puts a saved order in force. Every item of the
  // saved order must be a whole field name of the query or DESC; the fields of an unopened query
  // come from the server's description. When the description fails the order is kept and its
  // first open decides: an open that fails on it deletes it and opens with the designed order.
  void RestoreSortOrder(data::DataSet& query, const QString& schema, const BadOrderReport& report);
  // Turns "_def" into a saved order (or removes the saved order equal to the opening one).
  void SaveSortOrder(const data::DataSet& query, const QString& schema);
  void SaveSortOrders(const QList<data::DataSet*>& queries, const QString& schema);

  // The FIELD text of a checked order: the items joined by ", ", " DESC" after a descending one;
  // empty when an item is not a field (`badItem` gets it).
  [[nodiscard]] static QString CheckedOrder(const QStringList& items, const QStringList& fieldNames, QString& badItem);

 private:
  std::filesystem::path ini_;
  std::string module_;
};

}  // namespace jvr::comunits

/*
 * Keeps a user's chosen sort order for each query in an INI file. The section is
 * "SCHEMA/module/OrderBy" and the key is owner, query name and a check value of the SQL text, so
 * an edited query gets a new key. RestoreSortOrder runs at open: it stores the designed FIELD
 * under key_def, validates any saved order against the query's fields and puts it in force.
 * SaveSortOrder runs at close: it compares the current FIELD with key_def, writes or deletes the
 * saved order, then removes key_def. Save therefore acts only on queries that a Restore handled
 * first.
 */
#include "ComUnits/sortorders/ComFormGFG.h"

#include <algorithm>
#include <system_error>

#include <QObject>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/texts/ComResources.h"
#include "platform/files/ConfigFolder.h"
#include "platform/text/Cp1251.h"
#include "platform/text/IniFile.h"

namespace jvr::comunits {

std::filesystem::path ComFormGfgIniPath() { return files::UserConfigFolder() / "ComFormGFG.INI"; }

std::string GetModuleFileNameStr() {
  std::error_code ec;
  // Reads the Linux /proc link to the running executable; on any error the name is empty.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string GetOrderBySection(const QString& schema, const std::string& moduleName) {
  return schema.toUpper().toStdString() + "/" + moduleName + "/OrderBy";
}

QString OrderCheckValue(const QString& sqlText) {
  QString text = sqlText;
  text.replace("\r\n", "\n");
  QStringList lines = text.split('\n');
  // Drops the empty piece after a final newline so the join below does not add a second CR LF:
  // "a\nb\n" gives "a\r\nb\r\n".
  if (!lines.isEmpty() && lines.back().isEmpty() && text.endsWith('\n')) lines.removeLast();
  std::string t = text::Utf8ToCp1251((lines.join("\r\n") + "\r\n").toStdString());
  t += ' ';
  unsigned x = 0;
  // t[i - 1] is the 1-based T[i]. For t = "ab" plus the blank, i runs 1 and 2 over 'a' and 'b'.
  // The appended blank only serves as the neighbour of the last character and is never added
  // itself.
  for (std::size_t i = 1; i < t.size(); ++i) {  // 1-based positions 1 .. Length(T) - 1
    const unsigned char c = static_cast<unsigned char>(t[i - 1]);
    const unsigned char next = static_cast<unsigned char>(t[i]);
    if (c != 0 || next != 0) x ^= static_cast<unsigned>(i) + c;
  }
  // x is not limited to 16 bits, so more than four digits can appear; shorter values are
  // zero-padded.
  return QString("%1").arg(x, 4, 16, QChar('0')).toUpper();
}

// A double quote switches quoting, and quoted text may hold blanks and commas. `NAME, "A B" DESC`
// gives NAME, A B and DESC.
QStringList SplitCommaText(const QString& text) {
  QStringList items;
  QString item;
  bool quoted = false, any = false;
  for (const QChar c : text) {
    if (quoted) {
      if (c == '"')
        quoted = false;
      else
        item += c;
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',' || c.isSpace()) {
      // `any` is what lets "" yield an empty item while runs of separators yield none.
      if (any) items.push_back(item);
      item.clear();
      any = false;
    } else {
      item += c;
      any = true;
    }
  }
  if (any) items.push_back(item);
  return items;
}

SortOrders::SortOrders(std::filesystem::path iniFile, std::string moduleName)
    : ini_(std::move(iniFile)), module_(std::move(moduleName)) {}

namespace {

// The designed (opening) order shares the section with the saved order, under the same key with
// "_def" appended.
std::string DefKey(const QString& key) { return key.toStdString() + "_def"; }

}  // namespace

bool SortOrders::IsSaveOrderBy(const QString& schema) const {
  return text::IniFile(ini_).ReadBool(schema.toUpper().toStdString() + "_ORDERBY", "SAVE", true);
}

void SortOrders::WriteDefOrderBy(const QString& schema, const QString& key, const QString& value) {
  // Creates the config folder on first use; the throwing overload of create_directories is used,
  // so a failure propagates.
  std::filesystem::create_directories(ini_.parent_path());
  text::IniFile(ini_).WriteString(GetOrderBySection(schema, module_), DefKey(key), value.toStdString());
}

bool SortOrders::ReadDefOrderBy(const QString& schema, const QString& key, QString& value) const {
  const text::IniFile ini(ini_);
  const std::string section = GetOrderBySection(schema, module_);
  // ValueExists tells a missing order from an empty one; an empty saved order means sorting was
  // turned off.
  const bool found = ini.ValueExists(section, DefKey(key));
  value = found ? QString::fromStdString(ini.ReadString(section, DefKey(key))) : QString();
  return found;
}

void SortOrders::DeleteDefOrderBy(const QString& schema, const QString& key) {
  text::IniFile(ini_).DeleteKey(GetOrderBySection(schema, module_), DefKey(key));
}

void SortOrders::WriteOrderBy(const QString& schema, const QString& key, const QString& value) {
  std::filesystem::create_directories(ini_.parent_path());
  text::IniFile(ini_).WriteString(GetOrderBySection(schema, module_), key.toStdString(), value.toStdString());
}

bool SortOrders::ReadOrderBy(const QString& schema, const QString& key, QString& value) const {
  const text::IniFile ini(ini_);
  const std::string section = GetOrderBySection(schema, module_);
  const bool found = ini.ValueExists(section, key.toStdString());
  value = found ? QString::fromStdString(ini.ReadString(section, key.toStdString())) : QString();
  return found;
}

void SortOrders::DeleteOrderBy(const QString& schema, const QString& key) {
  text::IniFile(ini_).DeleteKey(GetOrderBySection(schema, module_), key.toStdString());
}

bool SortOrders::Qualifies(const data::DataSet& query) {
  // Only the first five characters are compared, case-insensitively, so "ORDER BY" and "order by"
  // both qualify.
  return query.HasMacro("ORDER") && query.HasMacro("FIELD") &&
         query.MacroValue("ORDER").left(5).compare("ORDER", Qt::CaseInsensitive) == 0;
}

QString SortOrders::GetOrderKey(const data::DataSet& query) {
  QString key;
  // Queries without a parent have no owner prefix, so their key starts with the query name.
  if (const QObject* owner = query.parent()) key = owner->objectName() + ".";
  return key + query.objectName() + "." + OrderCheckValue(query.Sql());
}

QString SortOrders::CheckedOrder(const QStringList& items, const QStringList& fieldNames, QString& badItem) {
  QString order;
  for (const QString& item : items) {
    // DESC marks the previous field, once only; a leading DESC is dropped. "NAME DESC DESC ID"
    // gives "NAME DESC, ID".
    if (item.compare("DESC", Qt::CaseInsensitive) == 0) {
      if (!order.isEmpty() && !order.endsWith(" DESC")) order += " DESC";
      continue;
    }
    // A whole field name, never part of one ("ID" is not in "CLIENT_ID").
    const auto it = std::find_if(fieldNames.begin(), fieldNames.end(),
                                 [&](const QString& f) { return f.compare(item, Qt::CaseInsensitive) == 0; });
    if (it == fieldNames.end()) {
      badItem = item;
      return {};
    }
    if (!order.isEmpty()) order += ", ";
    // The field list's own spelling goes into the text, not the user's casing.
    order += *it;
  }
  return order;
}

void SortOrders::RestoreSortOrder(data::DataSet& query, const QString& schema, const BadOrderReport& report) {
  if (!Qualifies(query)) return;
  const QString key = GetOrderKey(query);
  const QString designed = query.MacroValue("FIELD");
  const bool designedActive = query.MacroActive("FIELD");
  // Written on every restore, even when nothing is saved, so SaveSortOrder can later tell whether
  // the user changed the order.
  WriteDefOrderBy(schema, key, designed);
  QString saved;
  // With no saved order, the designed FIELD stays in force.
  if (!ReadOrderBy(schema, key, saved)) return;

  const QStringList items = SplitCommaText(saved);
  // Calculated fields alone (added before the first open) do not describe the query's columns.
  bool described = query.IsActive() || query.Prepared() ||
                   std::any_of(query.Fields().begin(), query.Fields().end(),
                               [](const data::FieldDef& f) { return f.kind == data::FieldKind::Data; });
  if (!described) {
    try {
      query.Prepare();
      described = true;
    } catch (const std::exception&) {
      described = false;  // e.g. a parameter the server cannot type before it is bound
    }
  }
  QString order;
  if (described) {
    QString bad;
    order = CheckedOrder(items, query.FieldNames(), bad);
    // bad is only assigned on failure; until then it stays a null string.
    if (!bad.isNull()) {
      if (report) {
        report("TBaseForm.NotFindFieldForOrder: " +
               QString::fromUtf8(comres::kBadSortField).replace("%s", query.objectName() + "." + bad));
      }
      DeleteOrderBy(schema, key);
      return;
    }
  } else {
    // Unchecked yet: only plain names and DESC may reach the text; the first open decides.
    QStringList plain;
    for (const QString& item : items) {
      // A plain name starts with a letter or underscore and holds only letters, digits, '_' and
      // '$'. DESC passes and is upper-cased like the rest.
      if (!item.isEmpty() && (item[0].isLetter() || item[0] == '_') &&
          std::all_of(item.begin(), item.end(), [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; })) {
        plain.push_back(item.toUpper());
      }
    }
    QString unused;
    // Checking the list against itself never fails; it only joins the names and attaches DESC.
    order = CheckedOrder(plain, plain, unused);
    // One non-plain item discards the whole saved order rather than applying part of it.
    if (plain.size() != items.size()) {
      DeleteOrderBy(schema, key);
      return;
    }
    // The retry copies this store, because it may run after this call returns. It returns false
    // when FIELD no longer holds this order. Otherwise it restores the designed FIELD and its
    // active flag, turns ORDER on and deletes the saved order.
    query.SetOpenRetry(&query, [store = *this, &query, schema, key, designed, designedActive, order]() mutable {
      if (query.MacroValue("FIELD") != order) return false;
      store.DeleteOrderBy(schema, key);
      query.SetMacro("FIELD", designed);
      query.SetMacroActive("FIELD", designedActive);
      query.SetMacroActive("ORDER", true);
      return true;
    });
  }
  const bool wasOpen = query.IsActive();
  // Macros are changed on a closed query and it is reopened afterwards, so an open query picks up
  // the new order.
  if (wasOpen) query.Close();
  // An empty order turns both ORDER and FIELD off, so the query runs without ORDER BY.
  query.SetMacroActive("FIELD", !order.isEmpty());
  query.SetMacroActive("ORDER", !order.isEmpty());
  query.SetMacro("FIELD", order);
  if (wasOpen) query.Open();
}

void SortOrders::SaveSortOrder(const data::DataSet& query, const QString& schema) {
  if (!Qualifies(query)) return;
  const QString key = GetOrderKey(query);
  QString opening;
  if (!ReadDefOrderBy(schema, key, opening)) return;
  // An inactive FIELD counts as the empty order.
  const QString current = query.MacroActive("FIELD") ? query.MacroValue("FIELD") : QString();
  if (current != opening)
    WriteOrderBy(schema, key, current);
  else
    DeleteOrderBy(schema, key);
  // Removing _def means a second SaveSortOrder without a new Restore does nothing.
  DeleteDefOrderBy(schema, key);
}

void SortOrders::SaveSortOrders(const QList<data::DataSet*>& queries, const QString& schema) {
  // The SAVE flag governs only saving; restoring still applies orders saved before.
  if (!IsSaveOrderBy(schema)) return;
  for (const data::DataSet* q : queries) {
    if (q) SaveSortOrder(*q, schema);
  }
}

}  // namespace jvr::comunits

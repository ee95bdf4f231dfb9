#pragma once

#include <optional>
#include <string>
#include <vector>

#include "admin/web/news/NewsCalls.h"

class QPlainTextEdit;
class QWidget;

namespace jvr::data {
class DataSet;
}

namespace jvr::webadmin {

class TdmMain;

// What the news windows share.

// A multi-line text that takes no more than `length` characters: what is typed or pasted beyond is cut.
void LimitLength(QPlainTextEdit& edit, int length);

// The values of `field` in the rows of the view, in order.
[[nodiscard]] std::vector<std::int64_t> RowIds(const data::DataSet& dataSet, const char* field);

// The dataset works on the program's session and schema.
void BindToProgram(data::DataSet& dataSet, TdmMain& dm);

// The news editor over `start`, adding or editing; the item as given on OK, nothing on Cancel.
[[nodiscard]] std::optional<NewsItem> EditNewsItem(TdmMain& dm, QWidget* parent, bool adding, const NewsItem& start);
// The group name editor over `start`; the name on OK, nothing on Cancel.
[[nodiscard]] std::optional<std::string> EditGroupName(TdmMain& dm, QWidget* parent, bool adding,
                                                       const std::string& start);

}  // namespace jvr::webadmin

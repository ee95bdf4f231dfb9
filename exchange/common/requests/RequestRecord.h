#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "exchange/common/log/Log.h"
#include "exchange/common/package/FieldTable.h"

// The records of the web-to-YD direction: clients' requests from the portal and the two control
// records (status request, package confirmation). They share the field tables of the package
// framework with the YD-to-web records but live apart from them: several names are the same.
namespace jvr::requests {

using package::DateTime;
using package::DbTarget;
using package::RecordDef;
using package::TableRecord;
using package::TPersistentObject;

// What the YD-in service hands every record it makes: its journal and its ExportDQV setting
// (which routines store fleet managers).
struct RequestOptions {
  log::LogCallback log;
  bool exportDqv = false;
};

// Base of every record of this direction.
class RequestRecord : public TPersistentObject {
 public:
  void SetOptions(RequestOptions options) { options_ = std::move(options); }
  [[nodiscard]] const RequestOptions& Options() const noexcept { return options_; }

 protected:
  explicit RequestRecord(std::string codeName) : TPersistentObject(std::move(codeName)) {}
  void LogWarning(std::string_view message) const noexcept {
    log::LogMessage(options_.log, std::string("Warning: ") + std::string(message));
  }

 private:
  RequestOptions options_;
};

// A parameter of the record's first routine that it always binds as NULL.
template <class R>
package::FieldDef<R> NullParam(const char* param) {
  package::FieldDef<R> f;
  f.params = {param, nullptr};
  return f;
}

// A text for a YD column of `limit` Windows-1251 characters. The database keeps what Windows-1251
// lacks as "\u" escapes of six characters each; a longer text is cut before the first character
// whose coded form would pass the limit, so no escape is ever split.
struct AnsiColumnText {
  std::string text;  // UTF-8, cut when needed
  bool cut = false;
};
[[nodiscard]] AnsiColumnText FitAnsiColumn(std::string_view utf8, std::size_t limit);

// The YD columns of block-card comments and new holder names.
inline constexpr std::size_t kShortTextColumn = 40;

}  // namespace jvr::requests

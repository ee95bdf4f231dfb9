#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "admin/web/ExchangeSettings.h"
#include "admin/yd/ExchangeSettings.h"
#include "exchange/common/settings/ServiceProfile.h"

namespace jvr::test {
namespace {

using settings::ParamKind;
using settings::ServiceKind;
using settings::StoredKind;

const char* NameOf(StoredKind kind) {
  switch (kind) {
    case StoredKind::Integer:
      return "Integer";
    case StoredKind::Byte:
      return "Byte";
    case StoredKind::Flag:
      return "Flag";
    case StoredKind::Text:
      return "Text";
    case StoredKind::Scrambled:
      return "Scrambled";
  }
  return "?";
}

const char* NameOf(ParamKind rule) {
  switch (rule) {
    case ParamKind::Flag:
      return "Flag";
    case ParamKind::Integer:
      return "Integer";
    case ParamKind::IntegerOrZero:
      return "IntegerOrZero";
    case ParamKind::Text:
      return "Text";
    case ParamKind::Folder:
      return "Folder";
    case ParamKind::Scrambled:
      return "Scrambled";
  }
  return "?";
}

// One row of a settings dialog's table as the check needs it.
struct DialogRow {
  std::string_view key;
  std::string_view def;
  StoredKind kind;
};

// An administration program: its settings dialog's rows and save order, and its side's services.
struct Program {
  std::string name;
  std::vector<DialogRow> rows;
  std::vector<settings::Key> saved;
  std::vector<std::pair<ServiceKind, std::string>> services;
};

template <class Record>
std::vector<DialogRow> RowsOf(std::span<const admincommon::ExchangeParamDef<Record>> params) {
  std::vector<DialogRow> rows;
  for (const auto& def : params) rows.push_back({def.key, def.def, def.kind});
  return rows;
}

std::vector<Program> Programs() {
  return {
      {"JVRAdmin",
       RowsOf(webadmin::ExchangeParams()),
       webadmin::ExchangeSaveOrder(),
       {{ServiceKind::WebIn, "JVRWebInSrvc"}, {ServiceKind::WebOut, "JVRWebOutSrvc"}}},
      {"JVRYDAdmin",
       RowsOf(ydadmin::ExchangeParams()),
       ydadmin::ExchangeSaveOrder(),
       {{ServiceKind::YDIn, "JVRYDInSrvc"}, {ServiceKind::YDOut, "JVRYDOutSrvc"}}},
  };
}

// What the program's dialog table says otherwise than the table of exchange parameters.
std::vector<std::string> DialogRowsOffTheTable(const Program& program) {
  std::vector<std::string> found;
  for (const auto& row : program.rows) {
    const settings::ExchangeKey* key = settings::FindExchangeKey(row.key);
    if (!key) {
      found.push_back(program.name + " keeps " + std::string(row.key) + ", which is no exchange parameter");
    } else if (row.kind != key->kind || row.def != key->def) {
      found.push_back(program.name + " keeps " + std::string(row.key) + " as " + NameOf(row.kind) + " \"" +
                      std::string(row.def) + "\", the table as " + NameOf(key->kind) + " \"" + std::string(key->def) +
                      "\"");
    }
  }
  return found;
}

// Every parameter one of the program's services reads that its dialog does not save, or saves as
// another kind than the service reads, unless the table names who else sets it.
std::vector<std::string> ReadsNotWrittenAlike(const Program& program) {
  std::vector<std::string> found;
  for (const auto& [kind, service] : program.services) {
    for (const auto& param : settings::ProfileOf(kind).params) {
      const std::string name(param.name.name());
      if (!param.name.row().setBy.empty()) continue;
      const auto row = std::find_if(program.rows.begin(), program.rows.end(),
                                    [&](const DialogRow& r) { return r.key == param.name.name(); });
      if (row == program.rows.end()) {
        found.push_back(service + " reads " + name + ", which " + program.name + " has no row for");
        continue;
      }
      if (!settings::Suits(param.kind, row->kind)) {
        found.push_back(service + " reads " + name + " as " + NameOf(param.kind) + ", " + program.name + " stores " +
                        NameOf(row->kind));
      }
      if (std::find(program.saved.begin(), program.saved.end(), param.name) == program.saved.end()) {
        found.push_back(service + " reads " + name + ", which " + program.name + " never saves");
      }
    }
  }
  return found;
}

// The dialogs' tables are the table of exchange parameters, and each service finds every parameter
// it reads written by its side's dialog in a kind it reads, or named as set by someone else.
TEST(ExchangeParameterTable, EveryParameterAServiceReadsIsSavedByItsSidesDialogInAKindTheServiceReads) {
  for (const auto& program : Programs()) {
    EXPECT_EQ(DialogRowsOffTheTable(program), std::vector<std::string>{}) << program.name;
    EXPECT_EQ(ReadsNotWrittenAlike(program), std::vector<std::string>{}) << program.name;
  }
}

}  // namespace
}  // namespace jvr::test

#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include <gtest/gtest.h>

#include "admin/common/config/ExchangeParam.h"

namespace jvr::test {

// The exchange-settings dialog's round trip, checked alike for both programs: a record with every
// parameter of the program's table away from its default goes into the dialog's controls and comes
// back as it went. `Form` is the program's TfmConfig: SetParams and GetParams.

// A parameter's value as a dialog shows it: a number in decimal, a flag "1" or "0", a text (a
// scrambled one too) as it is.
struct ShownParam {
  std::string_view key;
  std::string_view shown;
};

// The mail parameters of both programs' mail page, each away from its default.
inline constexpr ShownParam kMailParamsAwayFromDefaults[] = {
    {"SMTPUseAuthentication", "1"},
    {"SMTPPort", "465"},
    {"SMTPServer", "smtp.example.org"},
    {"SMTPLogin", "отправитель"},
    {"SMTPPass", "p@ss;wörd"},
    {"SMTPSender", "sender@example.org"},
    {"SMTPGet", "web@example.org"},
    {"POP3Port", "995"},
    {"POP3Server", "pop3.example.org"},
    {"POP3Login", "receiver"},
    {"POP3Pass", "s3cret"},
    {"POP3Get", "in@example.org"},
    {"SMTPSsl", "1"},
    {"POP3Ssl", "1"},
};

// `record` with the parameters of `parts` set as shown; a key without a row throws.
template <class Record>
[[nodiscard]] Record WithShownParams(Record record, std::span<const admincommon::ExchangeParamDef<Record>> params,
                                     std::initializer_list<std::span<const ShownParam>> parts) {
  for (const auto part : parts) {
    for (const auto& [key, shown] : part) {
      const auto& def = admincommon::FindExchangeParam(params, key);
      admincommon::ReadShownExchangeParam(shown, def.def, def.field(record));
    }
  }
  return record;
}

// Every parameter of `params` is away from its default in `record` (a control that shows the default
// instead of its value would otherwise pass), and comes back from the dialog as it went in.
template <class Form, class Record>
void ExpectEveryParameterThroughTheDialog(Form& form, std::span<const admincommon::ExchangeParamDef<Record>> params,
                                          Record record) {
  for (const auto& def : params) {
    EXPECT_NE(admincommon::ExchangeParamText(def.kind, def.field(record)), def.def) << def.key << " at its default";
  }
  form.SetParams(record);
  Record back;
  form.GetParams(back);
  for (const auto& def : params) {
    EXPECT_EQ(admincommon::ExchangeParamText(def.kind, def.field(back)),
              admincommon::ExchangeParamText(def.kind, def.field(record)))
        << def.key;
  }
}

}  // namespace jvr::test

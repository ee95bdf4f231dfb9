#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QDialog>

#include "tests/admin/web/WebAdminFixture.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::webadmin::test {

// The windows' own data beside the web database's: a shipped help item (9801) of language 25, a
// term (9801), two schemes (5 and 6 of type 98, named in both languages; scheme 6 has no English
// name), a transaction group and a feedback type (9801) without translations. The portal's language
// (LANG_ID) is 25 during a test and put back after it. A data module connected as the administrator.
class HelpWindowsDb : public ConnectedAdmin {
 protected:
  static constexpr int kShipped = 9801;
  static constexpr int kTerm = 9801;
  static constexpr int kSchemeType = 98;
  static constexpr int kGroup = 9801;
  static constexpr int kFeedbackType = 9801;
  static constexpr int kRussian = 25;
  static constexpr int kEnglish = 9;

  void SetUp() override;
  void TearDown() override;

  // A data module of its own connected as another login.
  [[nodiscard]] std::unique_ptr<TdmMain> ConnectedAs(WebLogin login);
  // Answers the next one-line text dialog with `text` typed and OK.
  void TypeInNextEditString(const QString& text);

  jvr::test::ModalScript modals_;

 private:
  std::string savedLanguage_;
  bool hadLanguage_ = false;
  jvr::test::TempDir otherDir_{"jvr-webadmin-help"};
  int others_ = 0;
};

// `count` copies of a character (a "€" takes the longest stored form, six characters).
[[nodiscard]] QString Repeated(const QString& character, int count);

}  // namespace jvr::webadmin::test

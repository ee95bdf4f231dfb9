/*
 * Drives the scheme chooser opened by ShowShemaForm over a temporary JVRAdmin.ini, answering it
 * and its nested name and message dialogs through a ModalScript. Steps for nested dialogs are
 * pushed to the front of the queue from inside the outer step, before the click that opens them,
 * so they answer those dialogs before anything queued later. Each test then checks the active
 * scheme returned, the messages shown and the exact ini text written.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/ShemaForm.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "tests/testutils/ButtonRowCheck.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

// The chooser over an ini file of the test's own, driven through its buttons.
class ShemaFormTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: dir exists before ini uses it, and the script's
  // answerer is installed before any test body runs.
  TempDir dir{"jvr-schemes"};
  std::string ini = (dir / "JVRAdmin.ini").string();
  ModalScript script;
  std::vector<std::string> messages;

  // The C locale makes the framework texts come out in English, which the refusal messages below
  // expect.
  void SetUp() override { ::setenv("LC_ALL", "C", 1); }
  std::string Show() { return comunits::ShowShemaForm(ini, comunits::ShemaFormTexts{}); }
  std::string File() { return ReadFile(ini); }

  // Steps inside the chooser.
  static ModalScript::Step Select(const char* scheme, const char* button) {
    return [scheme, button](QDialog& d) {
      auto* tree = d.findChild<QTreeWidget*>("tvSchemeList");
      // MatchRecursive is needed because schemes are children of a top-level item, not top-level
      // items themselves.
      const auto found = tree->findItems(scheme, Qt::MatchExactly | Qt::MatchRecursive);
      // A missing scheme answers -1 without clicking anything, so the expected return and file
      // checks then fail.
      if (found.isEmpty()) return -1;
      tree->setCurrentItem(found.front());
      return ModalScript::Click(button)(d);
    };
  }
  ModalScript::Step TypeName(const char* name) {
    return [name](QDialog& d) {
      d.findChild<QLineEdit*>("Edit")->setText(name);
      return ModalScript::Click("OkButton")(d);
    };
  }
  ModalScript::Step Message(int answer) {
    return [this, answer](QDialog& d) {
      messages.push_back(ModalScript::MessageText(d).toStdString());
      return answer;
    };
  }
};

// With no ini file, the chooser writes KELMARIX5=1 and returns it.
TEST_F(ShemaFormTest, AFreshIniFileGivesKelmarix5MarkedActive) {
  script.steps.push_back(ModalScript::Click("btnExit"));
  EXPECT_EQ(Show(), "KELMARIX5");
  EXPECT_EQ(File(), "[SCHEMES]\nKELMARIX5=1\n");
}

TEST_F(ShemaFormTest, TheFirstTrueKeyIsActiveAndActivatingRewritesAllOthers) {
  // Two schemes are true; the first one, WEB_B, counts as active, and activating WEB_C rewrites
  // WEB_B to 0 as well.
  WriteFile(ini, "[SCHEMES]\nWEB_A=0\nWEB_B=1\nWEB_C=1\n");
  script.steps.push_back([](QDialog& d) {
    EXPECT_EQ(d.findChild<QLabel*>("stActiveScheme")->text(), "WEB_B");
    EXPECT_EQ(d.findChild<QTreeWidget*>("tvSchemeList")->topLevelItem(0)->childCount(), 3);
    return ModalScript::Click("btnExit")(d);
  });
  EXPECT_EQ(Show(), "WEB_B");
  script.steps.push_back(Select("WEB_C", "btnActivateScheme"));
  EXPECT_EQ(Show(), "WEB_C");
  EXPECT_EQ(File(), "[SCHEMES]\nWEB_A=0\nWEB_B=0\nWEB_C=1\n");
}

TEST_F(ShemaFormTest, ANewSchemeIsStoredInactiveAndExitKeepsTheActiveOne) {
  WriteFile(ini, "[SCHEMES]\nWEB_A=1\n");
  script.steps.push_back([this](QDialog& d) {
    // Pushed to the front, this step answers the name dialog that the following click opens, ahead
    // of any step already queued.
    script.steps.push_front(TypeName("WEB_NEW"));
    ModalScript::Click("btnNewScheme")(d);
    EXPECT_EQ(d.findChild<QTreeWidget*>("tvSchemeList")->topLevelItem(0)->childCount(), 2);
    return ModalScript::Click("btnExit")(d);
  });
  EXPECT_EQ(Show(), "WEB_A");
  // The new scheme is appended with 0, and the active one stays unchanged.
  EXPECT_EQ(File(), "[SCHEMES]\nWEB_A=1\nWEB_NEW=0\n");
}

TEST_F(ShemaFormTest, NamesThatAreNoIdentifiersEmptyOrThereAlreadyAreRefused) {
  WriteFile(ini, "[SCHEMES]\nWEB_A=1\n");
  // The framework texts follow the system language; the test runs under the C locale (English).
  struct Case {
    const char* name;
    const char* message;
  };
  // An empty name fails inside AddScheme. "web_a" is refused as "WEB_A", so names are compared
  // upper-cased. The last two break the identifier rule.
  const std::vector<Case> cases{
      {"", "AddScheme: Scheme(sname) = ' '"},
      {"web_a", "The schema \"WEB_A\" exists already"},
      {"x; DROP TABLE t",
       "The schema name \"x; DROP TABLE t\" is not allowed: Latin letters, digits, \"_\" and \"$\" "
       "only, not starting with a digit, at most 63 characters"},
      {"1ABC",
       "The schema name \"1ABC\" is not allowed: Latin letters, digits, \"_\" and \"$\" only, not starting "
       "with a digit, at most 63 characters"},
  };
  for (const Case& c : cases) {
    messages.clear();
    script.steps.push_back([&, this](QDialog& d) {
      // TypeName is pushed to the front last, so it answers the name dialog first and Message(1)
      // then answers the refusal that follows.
      script.steps.push_front(Message(1));
      script.steps.push_front(TypeName(c.name));
      ModalScript::Click("btnNewScheme")(d);
      return ModalScript::Click("btnExit")(d);
    });
    EXPECT_EQ(Show(), "WEB_A");
    EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(File(), "[SCHEMES]\nWEB_A=1\n") << c.name;
  }
  // Zero here shows that no case opened a dialog beyond the three answered per case.
  EXPECT_EQ(script.unexpected, 0);
}

TEST_F(ShemaFormTest, DeletingTheActiveSchemeMakesKelmarix5ActiveAgain) {
  WriteFile(ini, "[SCHEMES]\nWEB_A=1\nWEB_B=0\n");
  script.steps.push_back([this](QDialog& d) {
    // Answering mrYes confirms the deletion; the question's text is just the quoted scheme name.
    script.steps.push_front(Message(comunits::mrYes));
    Select("WEB_A", "btnDelScheme")(d);
    return ModalScript::Click("btnExit")(d);
  });
  EXPECT_EQ(Show(), "KELMARIX5");
  EXPECT_EQ(messages, std::vector<std::string>{"\"WEB_A\""});
  // Deleting the active scheme removes its key and appends KELMARIX5=1 at the end.
  EXPECT_EQ(File(), "[SCHEMES]\nWEB_B=0\nKELMARIX5=1\n");
}

TEST_F(ShemaFormTest, DeleteAndActivateNeedASchemeSelected) {
  WriteFile(ini, "[SCHEMES]\nWEB_A=1\n");
  script.steps.push_back([](QDialog& d) {
    auto* tree = d.findChild<QTreeWidget*>("tvSchemeList");
    EXPECT_FALSE(d.findChild<QPushButton*>("btnDelScheme")->isEnabled());
    // The top-level item is a group, not a scheme, so Activate stays disabled until a child is
    // selected.
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_FALSE(d.findChild<QPushButton*>("btnActivateScheme")->isEnabled());
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    EXPECT_TRUE(d.findChild<QPushButton*>("btnActivateScheme")->isEnabled());
    EXPECT_TRUE(d.findChild<QPushButton*>("btnDelScheme")->isEnabled());
    return ModalScript::Click("btnExit")(d);
  });
  EXPECT_EQ(Show(), "WEB_A");
}

// The chooser's buttons and those of its name dialog are the dialogs' buttons: 100 by 30 at least,
// each with the glyph of what it does, none cut, touching another or at an edge.
TEST_F(ShemaFormTest, ItsButtonsAndThoseOfTheNameDialogAreTheDialogsButtonsWithTheirGlyphs) {
  using Glyphs = std::vector<std::pair<const char*, int>>;
  // Showing the dialog and processing events gives the buttons real geometry before they are
  // checked; an empty string means no fault was found.
  const auto faults = [](QDialog& d, const Glyphs& glyphs) {
    d.show();
    QApplication::processEvents();
    std::string found = ButtonRowFaults(d);
    for (const auto& [name, glyph] : glyphs) found += DialogButtonFaults(*d.findChild<QPushButton*>(name), glyph);
    return found;
  };
  constexpr int kApply = comunits::ButtonRow::kApplyGlyph;
  script.steps.push_back([&, this](QDialog& d) {
    // This step answers the name dialog opened by btnNewScheme: it checks that dialog's buttons
    // and rejects it, so no scheme is added and KELMARIX5 is returned.
    script.steps.push_front([&](QDialog& name) {
      EXPECT_EQ(faults(name, {{"OkButton", kApply}, {"CancelButton", comunits::ButtonRow::kCancelGlyph}}), "");
      return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_EQ(faults(d, {{"btnNewScheme", 106},
                         {"btnDelScheme", 108},
                         {"btnActivateScheme", kApply},
                         {"btnExit", comunits::ButtonRow::kCloseGlyph}}),
              "");
    ModalScript::Click("btnNewScheme")(d);
    return ModalScript::Click("btnExit")(d);
  });
  EXPECT_EQ(Show(), "KELMARIX5");
  EXPECT_EQ(script.unexpected, 0);
}

}  // namespace
}  // namespace jvr::test

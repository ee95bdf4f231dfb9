/*
 * Tests for the framework's window bases, the string-edit dialog, the error guard, the file-dialog
 * hook and the host-name helper. Modal dialogs are driven by a ModalScript, whose steps act on the
 * open dialog while the call that opened it is still blocked. Windows are built through MakeForm,
 * and the tests check the order in which the creation hooks run, the standard Apply and Cancel
 * button rows, and how tool bar separators are shown.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <functional>

#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/ComBaseForm.h"
#include "ComUnits/forms/DesignForm.h"
#include "ComUnits/forms/EditString.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/JvrBaseForm.h"
#include "ComUnits/forms/MainJvr.h"
#include "ComUnits/forms/ServiceHelpers.h"
#include "tests/testutils/ButtonRowCheck.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::test {
namespace {

// A data window that records the order in which its hooks run.
class RecordingForm : public comunits::TDesignForm {
 public:
  // Each override calls its base first and only then appends an entry, so the entries follow the
  // order in which the hooks finished.
  std::vector<std::string> order;
  void LoadGlyphs() override {
    comunits::TDesignForm::LoadGlyphs();
    order.push_back("LoadGlyphs");
  }
  void SetTexts() override {
    comunits::TDesignForm::SetTexts();
    // Records whether Sources() is already filled when SetTexts runs, so the test can see that the
    // sources are loaded before the texts are set.
    order.push_back(std::string("SetTexts sources:") + (Sources() ? "yes" : "no"));
  }
  void FormCreate() override {
    comunits::TDesignForm::FormCreate();
    order.push_back("FormCreate");
  }
};

TEST(FormBases, CreationRunsTheHooksInOrderWithOverridesInPlace) {
  auto form = comunits::MakeForm<RecordingForm>();
  // All three overrides must have run during MakeForm, in this order, and the sources must already
  // be there at SetTexts.
  EXPECT_EQ(form->order, (std::vector<std::string>{"LoadGlyphs", "SetTexts sources:yes", "FormCreate"}));
  EXPECT_EQ(form->OkBtn->text().toStdString(), "Применить");
  EXPECT_EQ(form->CancelBtn->text().toStdString(), "Отменить");
  EXPECT_EQ(form->OkBtn->size(), QSize(100, 30));
  EXPECT_EQ(form->pnlButtons->height(), 41);
  EXPECT_FALSE(form->OkBtn->icon().isNull());
  // The form's sources have key 101 but not key 100, while the framework's default list has 46
  // entries beginning with key 99.
  EXPECT_EQ(form->Sources()->at(101), "Ошибка с сообщением: \"%s\"");
  EXPECT_EQ(form->Sources()->count(100), 0u);
  EXPECT_EQ(comunits::FrameworkDefaultSources().front(), (std::pair<int, std::string>{99, "16711680"}));
  EXPECT_EQ(comunits::FrameworkDefaultSources().size(), 46u);
}

// The form's actCtrlDelBlock shortcut takes Ctrl+Del before the line edit sees it: the action
// fires once and the text is left unchanged.
TEST(FormBases, CtrlDelIsTakenByTheFormAndDoesNothing) {
  auto form = comunits::MakeForm<comunits::TJvrBaseForm>();
  auto* edit = new QLineEdit("abc", form.get());
  form->show();
  QApplication::setActiveWindow(form.get());
  // Window shortcuts only reach an active window, so the test waits for activation before sending
  // the key.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  edit->setFocus();
  // With the cursor at 0, a Ctrl+Del that reached the edit would delete the text after the cursor,
  // so an unchanged "abc" shows the key was taken by the form.
  edit->setCursorPosition(0);
  int fired = 0;
  QObject::connect(form->actCtrlDelBlock, &QAction::triggered, [&] { ++fired; });
  QTest::keyClick(edit, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(edit->text(), "abc");
  EXPECT_EQ(form->actCtrlDelBlock->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
}

TEST(FormBases, AClosingDataWindowIsMarkedSoItDoesNotTranslateAgain) {
  auto form = comunits::MakeForm<comunits::TComBaseForm>();
  EXPECT_FALSE(form->Closing());
  form->show();
  // Closing the window sets Closing(); calling FormCreate again clears the flag.
  form->close();
  EXPECT_TRUE(form->Closing());
  form->FormCreate();
  EXPECT_FALSE(form->Closing());
}

// The incoming text holds an escape sequence that the dialog shows as a letter. On OK, the
// Cyrillic letters come back as they are, while the added Ω comes back as an escape.
TEST(EditStringDialog, ShowsEscapedCyrillicAndReturnsTheTextEscapedAgain) {
  ModalScript script;
  script.steps.push_back([](QDialog& d) {
    auto* edit = d.findChild<QLineEdit*>("edName");
    EXPECT_EQ(edit->text().toStdString(), "Жук");
    EXPECT_EQ(edit->maxLength(), 20);
    EXPECT_EQ(d.windowTitle().toStdString(), "Название");
    edit->setText("Жук Ω");
    return ModalScript::Click("OkBtn")(d);
  });
  std::string text = "\\u0416ук";
  // The script step runs while EditStringDialog blocks, and the dialog is closed by the step's OK
  // click.
  EXPECT_EQ(comunits::EditStringDialog("Название", 20, text), comunits::mrOk);
  EXPECT_EQ(text, "Жук \\u03A9");
}

TEST(EditStringDialog, OkStaysDisabledForBlanksAndCancelKeepsTheText) {
  ModalScript script;
  script.steps.push_back([](QDialog& d) {
    auto* edit = d.findChild<QLineEdit*>("edName");
    // A text of spaces only counts as blank, so OK is disabled. Cancel returns mrCancel and leaves
    // the caller's string untouched.
    edit->setText("   ");
    auto* ok = d.findChild<QPushButton*>("OkBtn");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(d.findChild<QPushButton*>("CancelBtn")->text().toStdString(), "Отменить");
    return ModalScript::Click("CancelBtn")(d);
  });
  std::string text = "old";
  EXPECT_EQ(comunits::EditStringDialog("x", 50, text), comunits::mrCancel);
  EXPECT_EQ(text, "old");
}

// The framework's Apply and Cancel dialogs: both buttons carry their glyphs and stand apart, away
// from the window's edges.
TEST(FormBases, TheFrameworksApplyAndCancelRowsHaveGlyphsAndRoom) {
  // faults holds ButtonRowFaults' description of the row and is empty when nothing is wrong;
  // glyphs is true only if both buttons carry an icon.
  struct Row {
    std::string faults;
    bool glyphs = false;
  };
  const auto look = [](const QWidget& form) {
    const auto* ok = form.findChild<QPushButton*>("OkBtn");
    const auto* cancel = form.findChild<QPushButton*>("CancelBtn");
    return Row{ButtonRowFaults(form), !ok->icon().isNull() && !cancel->icon().isNull()};
  };
  struct Case {
    const char* name;
    std::function<Row()> shown;
  };
  const Case cases[] = {{"DesignForm",
                         [&] {
                           auto form = comunits::MakeForm<comunits::TDesignForm>();
                           form->resize(320, 160);
                           form->show();
                           return look(*form);
                         }},
                        {"fmEditString", [&] {
                           // The string-edit dialog exists only while it is modal, so its row is
                           // measured inside the step, and the step's result closes the dialog.
                           ModalScript script;
                           Row row;
                           script.steps.push_back([&](QDialog& d) {
                             d.findChild<QLineEdit*>("edName")->setText("Текст");
                             row = look(d);
                             return int(comunits::mrCancel);
                           });
                           std::string text;
                           (void)comunits::EditStringDialog("Название", 50, text);
                           return row;
                         }}};
  for (const Case& c : cases) {
    const Row row = c.shown();
    EXPECT_EQ(row.faults, "") << c.name;
    EXPECT_TRUE(row.glyphs) << c.name;
  }
}

// Every window of the framework's bases keeps its tool bars' separators between buttons shown.
TEST(FormBases, AWindowsToolBarsShowNoSeparatorWithoutAButtonBesideIt) {
  // Fills a bar as "a | b(hidden) | | c |". This gives a doubled separator, one that a hidden
  // button leaves without a neighbour, and a trailing separator.
  const auto fill = [](QToolBar& bar) {
    bar.addAction("a");
    bar.addSeparator();
    QAction* hidden = bar.addAction("b");
    hidden->setVisible(false);
    bar.addSeparator();
    bar.addSeparator();
    bar.addAction("c");
    bar.addSeparator();
    return hidden;
  };
  // Returns the visible actions as text, with "|" for each separator, e.g. "a|c".
  const auto shown = [](const QToolBar& bar) {
    std::string s;
    for (const QAction* a : bar.actions()) {
      if (a->isVisible()) s += a->isSeparator() ? "|" : a->text().toStdString();
    }
    return s;
  };
  auto list = comunits::MakeForm<comunits::TfmMainJVR>();     // the dialog family
  auto design = comunits::MakeForm<comunits::TDesignForm>();  // the data-window family
  auto* designBar = new QToolBar(design->pnlClient);
  // Runs once for the dialog family's own tbMain and once for a bar placed on a data window's
  // client panel.
  for (auto [window, bar] : {std::pair<QWidget*, QToolBar*>{list.get(), list->tbMain}, {design.get(), designBar}}) {
    QAction* hidden = fill(*bar);
    window->show();
    // With b hidden, only one separator may remain between a and c, and the trailing separator
    // must not be shown.
    EXPECT_EQ(shown(*bar), "a|c") << window->objectName().toStdString();
    hidden->setVisible(true);
    // Showing b brings back exactly one separator on each side of it, although two were added
    // between b and c.
    EXPECT_EQ(shown(*bar), "a|b|c") << window->objectName().toStdString();
  }
}

TEST(Guard, AnExceptionInASlotIsShownInAnErrorBoxAndGoesNoFurther) {
  ModalScript script;
  std::string caption, text;
  script.steps.push_back([&](QDialog& d) {
    caption = d.windowTitle().toStdString();
    text = ModalScript::MessageText(d).toStdString();
    return int(comunits::mrOk);
  });
  QPushButton button;
  bool after = false;
  QObject::connect(&button, &QPushButton::clicked, [&] {
    // Guard catches the exception thrown inside the slot and shows it in a box captioned "Ошибка".
    // It returns false, so the code after it does not run and the exception does not leave the
    // slot.
    if (comunits::Guard(&button, [] { throw std::runtime_error("Нет связи с базой данных"); })) after = true;
  });
  button.click();
  EXPECT_EQ(caption, "Ошибка");
  EXPECT_EQ(text, "Нет связи с базой данных");
  EXPECT_FALSE(after);
}

TEST(ModalRun, FileDialogsAreAnsweredByTheTestsAnswerer) {
  std::vector<std::string> asked;
  // The answerer gets the caption, folder and filter, plus true for a save dialog. Here it gives
  // no file for an open dialog and a fixed path for a save dialog.
  comunits::SetFileAnswerer([&](const QString& caption, const QString& folder, const QString& filter, bool save) {
    asked.push_back(caption.toStdString() + "|" + folder.toStdString() + "|" + filter.toStdString() +
                    (save ? "|save" : "|open"));
    return save ? QString("/tmp/out.csv") : QString();
  });
  EXPECT_EQ(comunits::GetOpenFileNameJ(nullptr, "Открыть", "/tmp", "*.ini"), "");
  EXPECT_EQ(comunits::GetSaveFileNameJ(nullptr, "Сохранить", "/var", "*.csv"), "/tmp/out.csv");
  // The answerer is cleared before the checks, so a failed expectation here cannot leave it in
  // place for later tests.
  comunits::SetFileAnswerer({});
  EXPECT_EQ(asked, (std::vector<std::string>{"Открыть|/tmp|*.ini|open", "Сохранить|/var|*.csv|save"}));
}

TEST(ServiceHelpers, ComputerNameIsTheUpperCaseShortHostName) {
  const std::string name = comunits::GetLocalComputerName();
  EXPECT_FALSE(name.empty());
  // The name must have no domain part and no lower-case letters.
  EXPECT_EQ(name.find('.'), std::string::npos);
  for (char c : name) EXPECT_FALSE(c >= 'a' && c <= 'z');
}

}  // namespace
}  // namespace jvr::test

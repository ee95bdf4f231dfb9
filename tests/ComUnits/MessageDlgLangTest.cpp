/*
 * Exercises MessageDlgLang through a ModalScript that answers each modal dialog in place of a
 * user. Each test queues a step before the call; the step inspects the laid-out dialog through
 * Look or ShownLines and returns the result that MessageDlgLang then reports. The tests cover
 * captions per message type, the buttons of each set, the result of each button and of escape,
 * texts from either program's ini vocabulary loaded by a TTranslator, and how the label sizes and
 * wraps its text.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/MessageText.h"
#include "ComUnits/dialogs/QtText.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

// What a step records of a dialog. Both fields are plain strings, so a failing case prints the
// whole caption and button row at once.
struct Seen {
  std::string caption;
  std::string buttons;  // "result:text " for each button, in order
};

Seen Look(QDialog& dialog) {
  Seen s{dialog.windowTitle().toStdString(), {}};
  for (auto* b : dialog.findChildren<QPushButton*>()) {
    // mid(6) drops the first six characters of the object name, so "Button6" becomes "6" and an
    // entry reads like "6:Да". The order is that of findChildren.
    s.buttons += b->objectName().mid(6).toStdString() + ":" + b->text().toStdString() + " ";
  }
  return s;
}

TEST(MessageDlgLang, CaptionsByTypeAndButtonsBySetWithTheDefaultTexts) {
  struct Case {
    int type;
    comunits::MsgDlgButtons buttons;
    const char* caption;
    const char* seen;
  };
  // Types 2 and 4 share the caption "Сообщение". The last case, 0x3FF, shows all ten buttons, and
  // its expected string fixes their order: Yes and No come before OK.
  for (const Case& c :
       {Case{0, 4, "Предупреждение", "1:OK "}, Case{1, 4, "Ошибка", "1:OK "},
        Case{2, 12, "Сообщение", "1:OK 2:Отмена "}, Case{3, 3, "Подтверждение", "6:Да 7:Нет "},
        Case{4, 4, "Сообщение", "1:OK "},
        Case{3, 0x3FF, "Подтверждение",
             "6:Да 7:Нет 1:OK 2:Отмена 3:Прервать 4:Повторить 5:Игнорировать 8:Все 9:Все нет 10:Все да "}}) {
    ModalScript script;
    Seen seen;
    script.steps.push_back([&](QDialog& d) {
      seen = Look(d);
      return int(comunits::mrOk);
    });
    EXPECT_EQ(comunits::MessageDlgLang("Текст", c.type, c.buttons), comunits::mrOk);
    EXPECT_EQ(seen.caption, c.caption) << c.type;
    EXPECT_EQ(seen.buttons, c.seen) << c.type << " " << c.buttons;
  }
}

TEST(MessageDlgLang, EachButtonAnswersItsModalResultAndEscapePrefersCancelThenNo) {
  // The loop relies on the button names Button1..Button10 matching their modal results, as Look's
  // output in the first test shows.
  for (int result = comunits::mrOk; result <= comunits::mrYesToAll; ++result) {
    ModalScript script;
    const std::string button = "Button" + std::to_string(result);
    script.steps.push_back(ModalScript::Click(button.c_str()));
    EXPECT_EQ(comunits::MessageDlgLang("?", comunits::mtConfirmation, 0x3FF), result);
  }
  struct Case {
    comunits::MsgDlgButtons buttons;
    int escape;
  };
  // Escape on OK/Cancel gives mrCancel, on Yes/No gives mrNo, and with OK alone gives mrOk.
  for (const Case& c : {Case{comunits::kMbOKCancel, comunits::mrCancel}, Case{comunits::kMbYesNo, comunits::mrNo},
                        Case{comunits::kMbOK, comunits::mrOk}}) {
    ModalScript script;
    script.steps.push_back([](QDialog& d) {
      d.reject();
      // Returning d.result() after reject() reports whatever result the dialog chose for escape,
      // instead of a fixed value.
      return d.result();
    });
    EXPECT_EQ(comunits::MessageDlgLang("?", comunits::mtWarning, c.buttons), c.escape) << c.buttons;
  }
}

TEST(MessageDlgLang, TextsComeFromEitherProgramsVocabulary) {
  TempDir dir{"jvr-msg"};
  // The Web file also holds vrstrYes=Wrong, which the Web keys must not pick up. The YD file has
  // no No key, so its No button keeps the default "Нет", and its lower-case vrstrconfirmation key
  // still yields the caption "Sure?".
  WriteFile(dir / "JVRAdmin_en.ini",
            "[TITLE]\nrstrLangId=9\n[WORDS]\nrstrYes=Yes\nrstrNo=No\nrstrConfirmation=Confirm\nvrstrYes=Wrong\n");
  WriteFile(dir / "JVRYDAdmin_en.ini", "[TITLE]\nrstrLangId=9\n[WORDS]\nvrstrYes=Yes!\nvrstrconfirmation=Sure?\n");
  struct Case {
    comunits::VocabularyKeys keys;
    const char* program;
    const char* caption;
    const char* buttons;
  };
  for (const Case& c : {Case{comunits::VocabularyKeys::Web, "JVRAdmin", "Confirm", "6:Yes 7:No "},
                        Case{comunits::VocabularyKeys::YD, "JVRYDAdmin", "Sure?", "6:Yes! 7:Нет "}}) {
    comunits::TTranslator translator;
    translator.SetVocabulary(comunits::DialogVocabulary(c.keys));
    // LoadLanguages reads the named program's files from dir, and SelectLanguage(9) picks the file
    // whose [TITLE] has rstrLangId=9.
    translator.LoadLanguages(c.program, dir.path());
    translator.SelectLanguage(9);
    ModalScript script;
    Seen seen;
    script.steps.push_back([&](QDialog& d) {
      seen = Look(d);
      return int(comunits::mrNo);
    });
    EXPECT_EQ(comunits::MessageDlgLang("?", comunits::mtConfirmation, comunits::kMbYesNo), comunits::mrNo);
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.buttons, c.buttons);
    translator.SelectLanguage(25);  // no such file: every text back to its default
    // DialogTexts reflects the translator's current language, so after the switch to 25 it shows
    // the default again.
    EXPECT_EQ(comunits::DialogTexts().yes, "Да");
  }
}

using jvr::comunits::S;

// The lines a label shows its text in, at its width.
QStringList ShownLines(const QLabel& label) {
  QStringList lines;
  QTextOption option;
  option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
  // Each paragraph is laid out separately because the label breaks its text at '\n'. ManualWrap,
  // used when wordWrap is off, keeps a paragraph on one line.
  for (const QString& paragraph : label.text().split(u'\n')) {
    QTextLayout layout(paragraph, label.font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // Giving every line the label's content width makes the layout break exactly where the label
      // itself would.
      line.setLineWidth(label.contentsRect().width());
      // Removing 0x2060 characters and trimming makes the joined lines comparable with the message
      // text once spaces are dropped.
      lines << paragraph.mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed();
    }
    layout.endLayout();
  }
  return lines;
}

TEST(MessageDlgLang, TheBoxFitsItsTextAndWrapsALongOneBetweenWordsOnly) {
  // Six repeats of a sentence full of hyphenated words make the text long enough to wrap, which
  // lets the test check that no line ends right after a hyphen.
  const QString hyphenated =
      QString("Не удалось соединиться с SMTP-сервером, POP3-сервером и веб-сервером. ").repeated(6);
  struct Case {
    QString text;
    int lines;  // 0: wrapped, more than the text's own lines
  };
  for (const Case& c : {Case{"Поле не может быть пустым", 1}, Case{"OK", 1},
                        Case{"Первая строка сообщения\nи вторая", 2}, Case{hyphenated, 0}}) {
    ModalScript script;
    QStringList lines;
    int textWidth = 0;
    int labelWidth = 0;
    int boxWidth = 0;
    int limit = 0;
    script.steps.push_back([&](QDialog& d) {
      const auto* label = d.findChild<QLabel*>("Message");
      lines = ShownLines(*label);
      textWidth = comunits::WidestLine(*label, label->text(), 0);
      labelWidth = label->width();
      boxWidth = d.width();
      // The limit is half the screen's available width, capped at 500, for example 500 on a
      // 1920-wide screen. Wrapped text must keep the label within it.
      limit = std::min(d.screen()->availableGeometry().width() / 2, 500);
      return int(comunits::mrOk);
    });
    (void)comunits::MessageDlgLang(c.text.toStdString(), comunits::mtWarning, comunits::kMbOK);
    EXPECT_EQ(lines.join("").remove(' '), QString(c.text).remove('\n').remove(' ')) << S(c.text);  // nothing lost
    if (c.lines > 0) {
      EXPECT_EQ(lines.size(), c.lines) << S(c.text);
      EXPECT_GE(labelWidth, textWidth) << S(c.text);
      // Icon, text, margins and nothing more: no fixed least width.
      EXPECT_LE(boxWidth, std::max(textWidth, 100) + 32 + 60) << S(c.text);
    } else {
      EXPECT_GT(lines.size(), 1) << S(c.text);
      // For wrapped text only the upper bound is checked, since the line count depends on the
      // font.
      EXPECT_LE(labelWidth, limit) << S(c.text);
    }
    for (const QString& line : lines) {
      EXPECT_FALSE(line.endsWith('-')) << S(line);  // "SMTP-" alone at a line's end
    }
  }
}

}  // namespace
}  // namespace jvr::test

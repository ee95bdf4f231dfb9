#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

struct Seen {
  std::string caption;
  std::string buttons;  // "result:text " for each button, in order
};

Seen Look(QDialog& dialog) {
  Seen s{dialog.windowTitle().toStdString(), {}};
  for (auto* b : dialog.findChildren<QPushButton*>()) {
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
  for (const Case& c : {Case{comunits::kMbOKCancel, comunits::mrCancel}, Case{comunits::kMbYesNo, comunits::mrNo},
                        Case{comunits::kMbOK, comunits::mrOk}}) {
    ModalScript script;
    script.steps.push_back([](QDialog& d) {
      d.reject();
      return d.result();
    });
    EXPECT_EQ(comunits::MessageDlgLang("?", comunits::mtWarning, c.buttons), c.escape) << c.buttons;
  }
}

TEST(MessageDlgLang, TextsComeFromEitherProgramsVocabulary) {
  TempDir dir{"jvr-msg"};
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
    EXPECT_EQ(comunits::DialogTexts().yes, "Да");
  }
}

}  // namespace
}  // namespace jvr::test

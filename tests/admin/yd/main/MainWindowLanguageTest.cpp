// The main window's language menu: a choice keeps the texts the chosen file lacks, and the files
// beside the program switch the window to English and back to Russian.
#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include "ComUnits/Languages.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/griddialogs/Gridmesk.h"
#include "ComUnits/texts/UILanguage.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/yd/YDAdminTexts.h"
#include "tests/admin/yd/main/MainWindowFixture.h"

namespace jvr::ydadmin::test {
namespace {

using jvr::comunits::S;

// The translator as the program sets it up over `folder`; the built-in texts again afterwards.
class Languages {
 public:
  explicit Languages(const std::filesystem::path& folder) {
    InstallYDAdminVocabulary(comunits::Translator());
    comunits::Translator().LoadLanguages("JVRYDAdmin", folder);
  }
  ~Languages() {
    comunits::Translator().LoadLanguages("JVRYDAdmin", "/nonexistent");
    comunits::Translator().ResetTexts();
  }
  Languages(const Languages&) = delete;
  Languages& operator=(const Languages&) = delete;
};

void Choose(TfrmMain& window, int language) {
  for (QAction* entry : window.miLanguageSelect->actions()) {
    if (entry->data().toInt() == language) entry->trigger();
  }
}

QStringList MenuEntries(const TfrmMain& window) {
  QStringList entries;
  for (QAction* entry : window.miLanguageSelect->actions()) entries << entry->text();
  return entries;
}

// A key that the chosen file lacks keeps the text of the language before, also in the bound texts
// of the list; a language without a file changes nothing.
TEST_F(MainWindowTest, ChoosingALanguageKeepsTheTextsItsFileLacks) {
  const auto folder = dir_ / "lang";
  std::filesystem::create_directories(folder);
  jvr::test::WriteFile(folder / "JVRYDAdmin_en.ini",
                       "[TITLE]\nrstrLangName=English\nrstrLangId=9\n[WORDS]\n"
                       "rstrClientNotExchange=Client out of the exchange\nrstrrgSrc2=YD and TQN\n"
                       "rstrQWithSubscribe=it's subscribed\nrstrMainCaption=JVR YD Administrator\n");
  jvr::test::WriteFile(folder / "JVRYDAdmin_de.ini",
                       "[TITLE]\nrstrLangName=Deutsch\nrstrLangId=7\n[WORDS]\nrstrrgSrc2=YD und TQN\n");
  const Languages languages(folder);

  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  EXPECT_EQ(MenuEntries(*window), (QStringList{"Русский", "Deutsch", "English"}));
  EXPECT_TRUE(window->miLang_RU->isChecked());

  struct Case {
    int language;
    const char* legend;
    const char* bothSources;
    const char* state4;  // bound into the list, a quote included
  };
  const Case cases[] = {
      {9, "Client out of the exchange", "YD and TQN", "it's subscribed"},
      {7, "Client out of the exchange", "YD und TQN", "it's subscribed"},
      {25, "Client out of the exchange", "YD und TQN", "it's subscribed"},  // no Russian file here
      {9, "Client out of the exchange", "YD and TQN", "it's subscribed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Choose(*window, c.language);
    EXPECT_EQ(dm_->LanguageId, c.language);
    EXPECT_EQ(S(window->lbLegend->text()), c.legend);
    EXPECT_EQ(S(window->gbSource->Item(2)->text()), c.bothSources);
    const data::DataSet& q = *window->ClientsQuery();
    EXPECT_EQ(S(q.Value(RowOf(*window, 9101), q.FieldIndex("JVR_STATE")).toString()), c.state4);
    EXPECT_EQ(q.RecNo(), 1);
    for (QAction* entry : window->miLanguageSelect->actions())
      EXPECT_EQ(entry->isChecked(), entry->data().toInt() == c.language);
  }
}

// What the window shows, caption by caption.
struct Captions {
  std::string title, connectionMenu, settingsMenu, legend, sourceBox, bothSources, columnName, state4, editClient;
  std::string sortDialog;  // the framework's grid dialog: never from a language file
};

// `row`: the row of client 9101 (web state 4).
Captions Look(TfrmMain& window, int row) {
  Captions c;
  c.title = S(window.windowTitle());
  c.connectionMenu = S(window.miConnection->title());
  c.settingsMenu = S(window.miSettings->title());
  c.legend = S(window.lbLegend->text());
  c.sourceBox = S(window.gbSource->title());
  c.bothSources = S(window.gbSource->Item(2)->text());
  const data::DataSet& q = *window.ClientsQuery();
  c.columnName = S(window.grClients->model()->headerData(q.FieldIndex("CLIENT_NAME"), Qt::Horizontal).toString());
  c.state4 = S(q.Value(row, q.FieldIndex("JVR_STATE")).toString());
  c.editClient = S(window.actEditClient->text());
  comunits::SetDialogDriver([&c](QWidget& dialog) {
    c.sortDialog = S(dialog.windowTitle());
    return int(QDialog::Rejected);
  });
  window.grClients->setFocus();
  window.acSort->trigger();
  comunits::SetDialogDriver({});
  return c;
}

// The files beside the program: English, then Russian again, each shown whole; the grid dialogs
// of the framework keep their own texts in either.
TEST_F(MainWindowTest, TheShippedFilesSwitchTheWindowToEnglishAndBackToRussian) {
  const Languages languages(JVR_YDADMIN_DIR);
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  EXPECT_EQ(MenuEntries(*window), (QStringList{"Русский", "English"}));
  const Captions russian = Look(*window, RowOf(*window, 9101));
  EXPECT_EQ(russian.title.rfind("JVR YD Администратор (Версия БД JVR: ", 0), 0u) << russian.title;
  EXPECT_EQ(russian.connectionMenu, "&Подключение");
  EXPECT_EQ(russian.legend, "Клиент не участвует в обмене");
  EXPECT_EQ(russian.sourceBox, "  Источник данных  ");
  EXPECT_EQ(russian.columnName, "Название");
  EXPECT_EQ(russian.state4, "с подпиской");
  EXPECT_EQ(russian.sortDialog, comres::ChooseLangText("Сортировка", "Sort"));

  Choose(*window, 9);
  const Captions english = Look(*window, RowOf(*window, 9101));
  EXPECT_EQ(english.title.rfind("JVR YD Administrator (JVR database version: ", 0), 0u) << english.title;
  EXPECT_EQ(english.connectionMenu, "&Connection");
  EXPECT_EQ(english.settingsMenu, "&Settings");
  EXPECT_EQ(english.legend, "Client not in the exchange");
  EXPECT_EQ(english.sourceBox, "  Data source  ");
  EXPECT_EQ(english.bothSources, "YD and TQN");
  EXPECT_EQ(english.columnName, "Name");
  EXPECT_EQ(english.state4, "subscribed");
  EXPECT_EQ(english.editClient, "Change state");
  EXPECT_EQ(english.sortDialog, russian.sortDialog);
  EXPECT_TRUE(window->miLanguageSelect->actions()[1]->isChecked());

  Choose(*window, 25);
  const Captions back = Look(*window, RowOf(*window, 9101));
  EXPECT_EQ(back.title, russian.title);
  EXPECT_EQ(back.connectionMenu, russian.connectionMenu);
  EXPECT_EQ(back.settingsMenu, russian.settingsMenu);
  EXPECT_EQ(back.legend, russian.legend);
  EXPECT_EQ(back.sourceBox, russian.sourceBox);
  EXPECT_EQ(back.bothSources, russian.bothSources);
  EXPECT_EQ(back.columnName, russian.columnName);
  EXPECT_EQ(back.state4, russian.state4);
  EXPECT_EQ(back.editClient, russian.editClient);
  EXPECT_EQ(back.sortDialog, russian.sortDialog);
  EXPECT_TRUE(window->miLang_RU->isChecked());
  EXPECT_EQ(dm_->LanguageId, 25);
}

}  // namespace
}  // namespace jvr::ydadmin::test

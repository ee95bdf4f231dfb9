// The news window and its editor: texts stored escaped and shown as typed, the editor's refusal of
// a blank headline, the row shown after an edit or a delete, a refused delete shown, and the
// regional administrator's news and their refusals.
#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/news/TfmNewsEdit.h"
#include "admin/web/news/TfrmNews.h"
#include "tests/admin/web/news/NewsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

class NewsWindowTest : public NewsWindowsDb {
 protected:
  std::unique_ptr<TfrmNews> OpenNews() {
    auto window = comunits::MakeForm<TfrmNews>(nullptr, *dm_);
    window->FormShow();
    return window;
  }
  // The editor's next opening: `person` fills it, then OK is pressed.
  void Editor(std::function<void(TfmNewsEdit&)> person) {
    modals_.steps.push_back([person = std::move(person)](QDialog& dialog) {
      auto& editor = dynamic_cast<TfmNewsEdit&>(dialog);
      person(editor);
      editor.OkBtn->click();
      return dialog.result();
    });
  }
  void Answer(int result) {
    modals_.steps.push_back([result](QDialog&) { return result; });
  }
  std::string Stored(std::int64_t id, const char* column) {
    return OwnerValue(std::string("select ") + column + " from jvr_web_news where news_id = :n", {{"n", id}});
  }
};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(NewsWindowTest, NewsTextsAreStoredEscapedUpToTheLongestTypedTextAndShownAsTyped) {
  const std::string euro = "\xE2\x82\xAC";
  const struct {
    const char* name;
    std::string headline, body;              // typed
    std::string storedHeadline, storedBody;  // in the database
    std::string shownHeadline;               // in the list
  } cases[] = {
      {"e acute", "Test news caf\xC3\xA9", "\xD0\xA2\xD0\xB5\xD0\xBB\xD0\xBE caf\xC3\xA9", "Test news caf\\u00E9",
       "\xD0\xA2\xD0\xB5\xD0\xBB\xD0\xBE caf\\u00E9", "Test news caf\xC3\xA9"},
      {"euro sign, blanks around", "  Test news 100 " + euro + "  ", "\n 5 " + euro + " \n", "Test news 100 \\u20AC",
       "5 \\u20AC", "Test news 100 " + euro},
      // One character more than each field takes: the editor keeps the longest text, and the
      // database holds its escaped form, six characters per typed one.
      {"escaped limit", Repeat(euro, 256), Repeat(euro, 4001), Repeat("\\u20AC", 255), Repeat("\\u20AC", 4000),
       Repeat(euro, 255)},
  };
  auto window = OpenNews();
  for (const auto& c : cases) {
    Editor([&](TfmNewsEdit& editor) {
      EXPECT_EQ(editor.windowTitle().toStdString(), vrstrAddNewsCaption);
      EXPECT_EQ(editor.dtpDate->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
      editor.edHeadline->setText(QString::fromStdString(c.headline));
      editor.memBody->setPlainText(QString::fromStdString(c.body));
      editor.dtpDate->setDateTime(QDateTime(QDate(2026, 12, 1), QTime(10, 30)));
      editor.chkCardholderVisibility->setChecked(true);
    });
    window->actAddNews->trigger();
    const std::int64_t id = window->oqNews->FieldValue("NEWS_ID").toLongLong();
    ASSERT_NE(id, 0) << c.name;
    EXPECT_EQ(Stored(id, "headline_news"), c.storedHeadline) << c.name;
    EXPECT_EQ(Stored(id, "body_news"), c.storedBody) << c.name;
    EXPECT_EQ(Stored(id, "date_news || '|' || cardholder_visibility"), "2026-12-01 10:30:00|1") << c.name;
    EXPECT_EQ(window->oqNews->FieldValue("HEADLINE_NEWS_ANSI").toString().toStdString(), c.shownHeadline) << c.name;
    EXPECT_EQ(window->oqNews->FieldValue("CARDHOLDER_VISIBILITY_TXT").toString().toStdString(), "Да") << c.name;
  }
  EXPECT_EQ(modals_.unexpected, 0);

  // Edited as shown: the decoded texts come back to the editor, and are stored escaped again.
  Editor([&](TfmNewsEdit& editor) {
    EXPECT_EQ(editor.windowTitle().toStdString(), vrstrEditNewsCaption);
    EXPECT_EQ(editor.edHeadline->text().toStdString(), Repeat(euro, 255));
    EXPECT_EQ(editor.dtpDate->dateTime(), QDateTime(QDate(2026, 12, 1), QTime(10, 30)));
    editor.edHeadline->setText(QString::fromStdString("Test news edited \xC3\xA9"));
    editor.chkCardholderVisibility->setChecked(false);
  });
  const std::int64_t edited = window->oqNews->FieldValue("NEWS_ID").toLongLong();
  window->actUpdNews->trigger();
  EXPECT_EQ(window->oqNews->FieldValue("NEWS_ID").toLongLong(), edited);
  EXPECT_EQ(Stored(edited, "headline_news || '|' || cardholder_visibility"), "Test news edited \\u00E9|0");
  EXPECT_EQ(Stored(edited, "body_news"), Repeat("\\u20AC", 4000));
  EXPECT_EQ(window->oqNews->FieldValue("CARDHOLDER_VISIBILITY_TXT").toString().toStdString(), "Нет");
}

TEST_F(NewsWindowTest, ABlankHeadlineIsRefusedAndTheEditorStaysOpen) {
  auto window = OpenNews();
  const std::string before = OwnerValue("select count(*) from jvr_web_news");
  modals_.steps.push_back([](QDialog& dialog) {
    auto& editor = dynamic_cast<TfmNewsEdit&>(dialog);
    editor.edHeadline->setText(" \t ");
    editor.memBody->setPlainText("Body");
    editor.OkBtn->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    editor.CancelBtn->click();
    return dialog.result();
  });
  Answer(comunits::mrOk);
  window->actAddNews->trigger();
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmNewsEdit", vrstrHeadlineIsEmpty}));
  EXPECT_EQ(OwnerValue("select count(*) from jvr_web_news"), before);
}

TEST_F(NewsWindowTest, ADeleteShowsTheNextRowElseThePreviousAndARefusedDeleteIsShown) {
  const std::int64_t first = OwnerNews("Test news first");
  const std::int64_t second = OwnerNews("Test news second");
  const std::int64_t third = OwnerNews("Test news third");
  auto window = OpenNews();
  // Only these three, whatever other news the database holds.
  window->oqNews->SetFilter(QString("NEWS_ID >= %1 AND NEWS_ID <= %2").arg(first).arg(third));
  window->oqNews->SetFiltered(true);
  const auto current = [&] { return window->oqNews->FieldValue("NEWS_ID").toLongLong(); };

  ASSERT_TRUE(window->oqNews->Locate("NEWS_ID", {QVariant::fromValue(third)}));
  Answer(comunits::mrCancel);
  window->actDelNews->trigger();
  EXPECT_EQ(Stored(third, "count(*)"), "1");  // the question was cancelled

  Answer(comunits::mrOk);
  window->actDelNews->trigger();
  EXPECT_EQ(Stored(third, "count(*)"), "0");
  EXPECT_EQ(current(), second);  // the last row went: the one before it

  ASSERT_TRUE(window->oqNews->Locate("NEWS_ID", {QVariant::fromValue(first)}));
  Answer(comunits::mrOk);
  window->actDelNews->trigger();
  EXPECT_EQ(current(), second);  // the next row

  // Deleted by someone else meanwhile: the refusal is shown and the list shows what is stored.
  OwnerExecute("delete from jvr_web_news where news_id = :n", {{"n", second}});
  modals_.shown.clear();
  Answer(comunits::mrOk);
  Answer(comunits::mrOk);
  window->actDelNews->trigger();
  ASSERT_EQ(modals_.shown.size(), 2u);
  EXPECT_EQ(modals_.shown[0].text.toStdString(), vrstrDeleteNewsQuestion);
  EXPECT_EQ(modals_.shown[1].text.toStdString(), "ORA-01403: news item " + std::to_string(second) + " does not exist");
  EXPECT_FALSE(window->oqNews->Locate("NEWS_ID", {QVariant::fromValue(second)}));
}

// The regional administrators' login writes news items, which belong to no emitent.
TEST_F(NewsWindowTest, TheRegionalAdministratorAddsAndDeletesNews) {
  ConnectAs(WebLogin::Manager);
  auto window = OpenNews();
  Editor([](TfmNewsEdit& editor) { editor.edHeadline->setText("Test news of a region"); });
  window->actAddNews->trigger();
  const std::int64_t id = window->oqNews->FieldValue("NEWS_ID").toLongLong();
  EXPECT_EQ(Stored(id, "headline_news"), "Test news of a region");
  Answer(comunits::mrOk);
  window->actDelNews->trigger();
  EXPECT_EQ(Stored(id, "count(*)"), "0");
  EXPECT_EQ(modals_.unexpected, 0);
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmNewsEdit", vrstrDeleteNewsQuestion}));
}

// Edited after someone else deleted it: the window's own words, then the database's reason.
TEST_F(NewsWindowTest, ARefusedEditIsShownInTheWindowsWordsWithItsReason) {
  const std::int64_t id = OwnerNews("Test news edited meanwhile");
  auto window = OpenNews();
  ASSERT_TRUE(window->oqNews->Locate("NEWS_ID", {QVariant::fromValue(id)}));
  OwnerExecute("delete from jvr_web_news where news_id = :n", {{"n", id}});
  Editor([](TfmNewsEdit& editor) { editor.edHeadline->setText("Test news new headline"); });
  Answer(comunits::mrOk);
  window->actUpdNews->trigger();
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmNewsEdit", vrstrErrorEditNews + "\nORA-01403: news item " +
                                                                        std::to_string(id) + " does not exist"}));
  EXPECT_FALSE(window->oqNews->Locate("NEWS_ID", {QVariant::fromValue(id)}));
}

// A news item of the regional administrator that the administrator binds meanwhile to a group of
// another emitent is no longer his: editing or deleting it is refused in the window's words, the
// item stays as stored, and the list read again no longer shows it.
TEST_F(NewsWindowTest, ANewsItemBoundToAnotherEmitentMeanwhileIsRefusedToTheRegionalAdministrator) {
  const std::int64_t edited = OwnerNews("Test news of region A, edited");
  const std::int64_t deleted = OwnerNews("Test news of region A, deleted");
  const std::int64_t elsewhere = OwnerGroup("Test group of region B");
  OwnerExecute("update jvr_web_news set created_by_manager = :m where news_id in (:e, :d)",
               {{"m", std::int64_t{kManagerA}}, {"e", edited}, {"d", deleted}});
  OwnerExecute("insert into jvr_web_news_group_emitent (group_id, emitent_id_web) values (:g, :e)",
               {{"g", elsewhere}, {"e", std::int64_t{kEmitentB}}});
  const auto bindElsewhere = [&](std::int64_t news) {
    OwnerExecute("insert into jvr_web_news_in_group (news_id, group_id) values (:n, :g)",
                 {{"n", news}, {"g", elsewhere}});
  };
  const auto refusal = [](std::int64_t news) {
    return "SQLSTATE 42501: The news item " + std::to_string(news) + " is not administered by this manager";
  };
  ConnectAs(WebLogin::Manager);
  auto window = OpenNews();
  const auto shows = [&](std::int64_t news) { return window->oqNews->Locate("NEWS_ID", {QVariant::fromValue(news)}); };

  ASSERT_TRUE(shows(edited));
  bindElsewhere(edited);
  Editor([](TfmNewsEdit& editor) { editor.edHeadline->setText("Test news new headline"); });
  Answer(comunits::mrOk);
  window->actUpdNews->trigger();
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmNewsEdit", vrstrErrorEditNews + "\n" + refusal(edited)}));
  EXPECT_EQ(Stored(edited, "headline_news"), "Test news of region A, edited");
  EXPECT_FALSE(shows(edited));

  modals_.Forget();
  ASSERT_TRUE(shows(deleted));
  bindElsewhere(deleted);
  Answer(comunits::mrOk);
  Answer(comunits::mrOk);
  window->actDelNews->trigger();
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{vrstrDeleteNewsQuestion, refusal(deleted)}));
  EXPECT_EQ(Stored(deleted, "count(*)"), "1");
  EXPECT_FALSE(shows(deleted));
  EXPECT_EQ(modals_.unexpected, 0);
}

}  // namespace
}  // namespace jvr::webadmin::test

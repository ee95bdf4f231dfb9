// The group list, its name editor and the group binding of a news item: names stored escaped and
// shown decoded in every window, the binding stored in one unit of work, refusals shown.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/MainJvrBaseSelect.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/news/TfmEditGroupForNews.h"
#include "admin/web/news/TfmGroupForNewsEdit.h"
#include "admin/web/news/TfmSelectGroupForNews.h"
#include "admin/web/news/TfmSubscriberSelect.h"
#include "tests/admin/web/news/NewsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

// Windows are made over the fixture's data module, and FormShow is called directly to open their
// lists.
class GroupWindowsTest : public NewsWindowsDb {
 protected:
  std::unique_ptr<TfmEditGroupForNews> OpenGroups() {
    auto window = comunits::MakeForm<TfmEditGroupForNews>(nullptr, *dm_);
    window->FormShow();
    return window;
  }
  std::unique_ptr<TfmSelectGroupForNews> OpenBinding(std::int64_t news) {
    auto window = comunits::MakeForm<TfmSelectGroupForNews>(nullptr, *dm_, news);
    window->FormShow();
    return window;
  }
  // Scripts the next name editor. It records the editor's caption and the name it opened with,
  // joined by "|", then types the given name and clicks OK.
  void NameEditor(const std::string& name, std::string* title = nullptr) {
    modals_.steps.push_back([name, title](QDialog& dialog) {
      auto& editor = dynamic_cast<TfmGroupForNewsEdit&>(dialog);
      if (title) *title = editor.windowTitle().toStdString() + "|" + editor.edName->text().toStdString();
      editor.edName->setText(QString::fromStdString(name));
      editor.OkBtn->click();
      return dialog.result();
    });
  }
  // The members window's next opening: its caption.
  void MembersCaption(std::string* caption) {
    // Records the members window's caption only; the step returns 0 without touching the window.
    modals_.steps.push_back([caption](QDialog& dialog) {
      *caption = dynamic_cast<TfmSubscriberSelect&>(dialog).windowTitle().toStdString();
      return 0;
    });
  }
  void Answer(int result) {
    modals_.steps.push_back([result](QDialog&) { return result; });
  }
  // Makes the group current in the given list and sets its mark, which this list keeps in
  // ISVISIBLE.
  static void Mark(data::DataSet& groups, std::int64_t group, int mark) {
    ASSERT_TRUE(groups.Locate("GROUP_ID", {QVariant::fromValue(group)}));
    comunits::TfrmMainJvrBaseSelect::SetMark(groups, mark);
  }
  // Group ids bound to the news item, ascending; the tests compare them with a single id as text.
  std::string Bound(std::int64_t news) {
    return OwnerList("select group_id from jvr_web_news_in_group where news_id = :n order by group_id", {{"n", news}});
  }
};

TEST_F(GroupWindowsTest, AGroupNameWithAnAccentIsStoredEscapedAndShownAsTypedInEveryWindow) {
  auto groups = OpenGroups();
  std::string title;
  // Typed with blanks around it: the name is stored trimmed and escaped, and shown trimmed and
  // decoded.
  NameEditor("  Test group caf\xC3\xA9 ", &title);
  groups->actAddGroup->trigger();
  // The add editor opens with an empty name, so nothing follows the bar.
  EXPECT_EQ(title, vrstrAddGroupCaption + "|");
  // The new group is the current row of the list.
  const std::int64_t id = groups->ospGetGroupList->FieldValue("GROUP_ID").toLongLong();
  EXPECT_EQ(OwnerValue("select name_group from jvr_web_news_group where group_id = :g", {{"g", id}}),
            "Test group caf\\u00E9");
  EXPECT_EQ(groups->ospGetGroupList->FieldValue("NAME_GROUP_ANSI").toString().toStdString(), "Test group caf\xC3\xA9");

  // Renamed from the shown name.
  NameEditor("Test group \xE2\x82\xAC caf\xC3\xA9", &title);
  groups->actUpdGroup->trigger();
  // The rename editor opens with the decoded name, not the stored escapes.
  EXPECT_EQ(title, vrstrUpdGroupCaption + "|Test group caf\xC3\xA9");
  // The renamed group stays current.
  EXPECT_EQ(groups->ospGetGroupList->FieldValue("GROUP_ID").toLongLong(), id);
  EXPECT_EQ(OwnerValue("select name_group from jvr_web_news_group where group_id = :g", {{"g", id}}),
            "Test group \\u20AC caf\\u00E9");

  // The longest name: 255 typed characters, six stored characters each.
  std::string longest = "Test group ";
  std::string stored = longest;
  // "Test group " is 11 characters, plus 245 three-byte characters gives 256 typed, one over 255.
  // The expected stored value holds only 244 six-character escapes, so the last typed character is
  // expected to be dropped.
  for (int i = 0; i < 245; ++i) {
    longest += "\xE2\x82\xAC";
    if (i < 244) stored += "\\u20AC";
  }
  NameEditor(longest);
  groups->actUpdGroup->trigger();
  EXPECT_EQ(OwnerValue("select name_group from jvr_web_news_group where group_id = :g", {{"g", id}}), stored);
  NameEditor("Test group \xE2\x82\xAC caf\xC3\xA9");
  // Renamed back, so the caption checks below work with a known name.
  groups->actUpdGroup->trigger();

  // The members window is captioned with the shown name, from the group list and from the binding.
  std::string caption;
  MembersCaption(&caption);
  groups->actSelectSubscriber->trigger();
  EXPECT_EQ(caption, "Test group \xE2\x82\xAC caf\xC3\xA9");
  // The binding window for the fixture's news item lists the same group.
  auto binding = OpenBinding(OwnerNews("Test news for groups"));
  ASSERT_TRUE(binding->ospGetGroupList->Locate("GROUP_ID", {QVariant::fromValue(id)}));
  caption.clear();
  MembersCaption(&caption);
  binding->actSelectSubscriber->trigger();
  EXPECT_EQ(caption, "Test group \xE2\x82\xAC caf\xC3\xA9");
  EXPECT_EQ(modals_.unexpected, 0);
}

TEST_F(GroupWindowsTest, ABlankGroupNameIsRefusedAndTheEditorStaysOpen) {
  auto groups = OpenGroups();
  const std::string before = OwnerValue("select count(*) from jvr_web_news_group");
  // The first OK click is refused and leaves the dialog not accepted; Cancel then closes it.
  modals_.steps.push_back([](QDialog& dialog) {
    auto& editor = dynamic_cast<TfmGroupForNewsEdit&>(dialog);
    editor.edName->setText("   ");
    editor.OkBtn->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    editor.CancelBtn->click();
    return dialog.result();
  });
  // Acknowledges the empty-name message, which is shown while the editor is still open.
  Answer(comunits::mrOk);
  groups->actAddGroup->trigger();
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmGroupForNewsEdit", vrstrGroupNameIsEmpty}));
  EXPECT_EQ(OwnerValue("select count(*) from jvr_web_news_group"), before);
}

TEST_F(GroupWindowsTest, ARefusedGroupDeleteIsShownAndTheListReadAgain) {
  const std::int64_t first = OwnerGroup("Test group first");
  const std::int64_t second = OwnerGroup("Test group second");
  auto groups = OpenGroups();
  // Only these two, whatever other groups the database holds.
  groups->ospGetGroupList->SetFilter(QString("GROUP_ID >= %1 AND GROUP_ID <= %2").arg(first).arg(second));
  // The filter keeps only the range between the two new ids, so the second is the last row and its
  // deletion leaves the first current.
  groups->ospGetGroupList->SetFiltered(true);
  ASSERT_TRUE(groups->ospGetGroupList->Locate("GROUP_ID", {QVariant::fromValue(second)}));
  // Answers the delete question with OK.
  Answer(comunits::mrOk);
  groups->actDelGroup->trigger();
  EXPECT_EQ(OwnerValue("select count(*) from jvr_web_news_group where group_id = :g", {{"g", second}}), "0");
  EXPECT_EQ(groups->ospGetGroupList->FieldValue("GROUP_ID").toLongLong(), first);

  // Deleted behind the window's back while it is still current in the list.
  OwnerExecute("delete from jvr_web_news_group where group_id = :g", {{"g", first}});
  modals_.shown.clear();
  Answer(comunits::mrOk);
  Answer(comunits::mrOk);
  // Two answers: the question, then the error the database gives for the missing group.
  groups->actDelGroup->trigger();
  EXPECT_EQ(modals_.Read(),
            (std::vector<std::string>{vrstrDeleteGroupQuestion,
                                      "ORA-01403: subscriber group " + std::to_string(first) + " does not exist"}));
  // After the failure the list is read again without it.
  EXPECT_FALSE(groups->ospGetGroupList->Locate("GROUP_ID", {QVariant::fromValue(first)}));
}

TEST_F(GroupWindowsTest, TheBindingStoresEveryMarkInOneUnitOfWorkAndAFailureStoresNone) {
  const std::int64_t news = OwnerNews("Test news bound");
  const std::int64_t kept = OwnerGroup("Test group kept");
  const std::int64_t added = OwnerGroup("Test group added");
  const std::int64_t gone = OwnerGroup("Test group gone");
  // kept is bound directly, so the binding window opens with it marked.
  OwnerExecute("insert into jvr_web_news_in_group (news_id, group_id) values (:n, :g)", {{"n", news}, {"g", kept}});
  auto binding = OpenBinding(news);
  EXPECT_EQ(binding->windowTitle().toStdString(), vrstrSelectGroupCaption);
  ASSERT_TRUE(binding->ospGetGroupList->Locate("GROUP_ID", {QVariant::fromValue(kept)}));
  EXPECT_EQ(binding->ospGetGroupList->FieldValue("ISVISIBLE").toInt(), 1);

  // The last group goes meanwhile: the unbinding and the binding before it are not stored either.
  Mark(*binding->ospGetGroupList, kept, 0);
  // kept is unmarked, and added and gone are marked. Then gone is deleted, so its insert fails on
  // the foreign key.
  Mark(*binding->ospGetGroupList, added, 1);
  Mark(*binding->ospGetGroupList, gone, 1);
  OwnerExecute("delete from jvr_web_news_group where group_id = :g", {{"g", gone}});
  Answer(comunits::mrOk);
  binding->btnApply->click();
  // The window stays open, not accepted.
  EXPECT_NE(binding->result(), QDialog::Accepted);
  // Only kept is still bound: neither the unbinding nor the binding of added was stored.
  EXPECT_EQ(Bound(news), std::to_string(kept));
  ASSERT_EQ(modals_.shown.size(), 1u);
  EXPECT_EQ(modals_.shown[0].text.toStdString(),
            "ORA-02291: insert or update on table \"jvr_web_news_in_group\" violates foreign key constraint "
            "\"jvr_web_news_in_group_group_id_fkey\" (Key (group_id)=(" +
                std::to_string(gone) + ") is not present in table \"jvr_web_news_group\".)");
  // The list shows what is stored.
  EXPECT_FALSE(binding->ospGetGroupList->Locate("GROUP_ID", {QVariant::fromValue(gone)}));
  // The list shows what is stored: gone is not listed, and kept is marked again.
  ASSERT_TRUE(binding->ospGetGroupList->Locate("GROUP_ID", {QVariant::fromValue(kept)}));
  EXPECT_EQ(binding->ospGetGroupList->FieldValue("ISVISIBLE").toInt(), 1);

  // Marked again and applied: every mark is stored.
  Mark(*binding->ospGetGroupList, kept, 0);
  // Marked again without gone and applied: the window closes accepted, and only added is bound.
  Mark(*binding->ospGetGroupList, added, 1);
  binding->btnApply->click();
  EXPECT_EQ(binding->result(), QDialog::Accepted);
  EXPECT_EQ(Bound(news), std::to_string(added));
}

// Renamed after someone else deleted it: the window's own words, then the database's reason.
TEST_F(GroupWindowsTest, ARefusedRenameIsShownInTheWindowsWordsWithItsReason) {
  const std::int64_t id = OwnerGroup("Test group renamed");
  auto groups = OpenGroups();
  ASSERT_TRUE(groups->ospGetGroupList->Locate("GROUP_ID", {QVariant::fromValue(id)}));
  // The group is deleted after it was made current but before the rename is applied.
  OwnerExecute("delete from jvr_web_news_group where group_id = :g", {{"g", id}});
  NameEditor("Test group new name");
  Answer(comunits::mrOk);
  groups->actUpdGroup->trigger();
  // The window's own error text, a newline, then the database's reason.
  EXPECT_EQ(modals_.Read(),
            (std::vector<std::string>{"fmGroupForNewsEdit", vrstrUpdGroupError + "\nORA-01403: subscriber group " +
                                                                std::to_string(id) + " does not exist"}));
  EXPECT_FALSE(groups->ospGetGroupList->Locate("GROUP_ID", {QVariant::fromValue(id)}));
}

}  // namespace
}  // namespace jvr::webadmin::test

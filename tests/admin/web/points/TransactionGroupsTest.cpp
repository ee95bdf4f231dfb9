// The transaction groups window and its type chooser: names in the program's language, the count of
// types in no group, the longest name, and the chooser's Apply in one unit of work.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/points/PointsWindows.h"
#include "admin/web/points/TfmTransactionGroups.h"
#include "admin/web/points/TfmUpdTrnTypeInGroup.h"
#include "platform/db/DbError.h"
#include "tests/admin/web/points/PointsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

class TransactionGroupsTest : public PointsWindowsDb {
 protected:
  void SetUp() override {
    PointsWindowsDb::SetUp();
    first_ = MakeGroup("Test group 1");
    second_ = MakeGroup("Test group 2");
    OwnerExecute("INSERT INTO jvr_web_trntype_in_group (trntype_number, group_id) VALUES (9811, :g), (9812, :g)",
                 {{"g", std::int64_t{first_}}});
  }
  std::unique_ptr<TfmTransactionGroups> Window(int current) {
    auto form = comunits::MakeForm<TfmTransactionGroups>(nullptr, QString::fromStdString(dm_->ActiveScheme),
                                                         &dm_->Session(), dm_->LanguageId, PhraseTranslator{});
    form->RefreshGroups(current);
    return form;
  }
  // The chooser of `group`: `person` marks its rows, then Apply is pressed.
  int Choose(int group, const std::function<void(TfmUpdTrnTypeInGroup&)>& before,
             const std::function<void(TfmUpdTrnTypeInGroup&)>& person) {
    modals_.steps.push_front([before, person](QDialog& dialog) {
      auto& chooser = dynamic_cast<TfmUpdTrnTypeInGroup&>(dialog);
      if (before) before(chooser);
      person(chooser);
      chooser.OkBtn->click();
      if (chooser.isVisible()) chooser.CancelBtn->click();
      return dialog.result();
    });
    return ShowTrnTypesInGroup(nullptr, dm_->ActiveScheme, dm_->Session(), dm_->LanguageId, group);
  }
  static void Mark(TfmUpdTrnTypeInGroup& chooser, int type, const char* mark) {
    data::DataSet& ds = *chooser.OraQuery1;
    ASSERT_TRUE(ds.Locate("TRNTYPE_NUMBER", {type})) << type;
    ds.Edit();
    ds.SetFieldValue("RCHECK", mark);
    ds.Post();
  }
  static std::string Free() { return OwnerValue("SELECT count(*) FROM v_jvr_trntype_list WHERE group_id IS NULL"); }

  int first_ = 0;
  int second_ = 0;
};

// A group translated into the program's language shows the translation; the note counts the types
// in no group (maroon), or says every type has one (green).
TEST_F(TransactionGroupsTest, GroupsShowTheirTranslationAndTheNoteCountsTypesWithoutAGroup) {
  // A phrase an earlier run left under this id is written over, not run into.
  OwnerExecute(
      "INSERT INTO jvr_web_phrase (type_id, id, lang_id, phrase) VALUES (3, :g, :l, '\\u0413\\u0440 2') "
      "ON CONFLICT (type_id, id, lang_id) DO UPDATE SET phrase = EXCLUDED.phrase",
      {{"g", std::int64_t{second_}}, {"l", std::int64_t{dm_->LanguageId}}});
  auto form = Window(second_);
  EXPECT_EQ(form->OraQuery1->FieldValue("GROUP_NAME_ANSI").toString(), "Гр 2");
  form->OraQuery1->Locate("GROUP_ID", {first_});
  EXPECT_EQ(form->OraQuery1->FieldValue("GROUP_NAME_ANSI").toString(), "Test group 1");
  EXPECT_EQ(form->qryTypes->RecordCount(), 2);
  EXPECT_EQ(form->qryTypes->FieldValue("TRNTYPE_NAME_ANSI").toString(), "Test type A");
  const std::string free = Free();
  ASSERT_NE(free, "0");
  EXPECT_EQ(form->lbTrnNotLinked->text().toStdString(),
            "Количество незакрепленных за группами типов транзакций: " + free);
  EXPECT_EQ(form->lbTrnNotLinked->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));

  // Every type in a group.
  OwnerExecute(
      "INSERT INTO jvr_web_trntype_in_group (trntype_number, group_id) SELECT trntype_number, :g "
      "FROM v_jvr_trntype_list WHERE group_id IS NULL",
      {{"g", std::int64_t{second_}}});
  form->RefreshTypes();
  EXPECT_EQ(form->lbTrnNotLinked->text().toStdString(), vrstrTrGrAllTrnLinked);
  EXPECT_EQ(form->lbTrnNotLinked->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
  OwnerExecute("DELETE FROM jvr_web_trntype_in_group WHERE group_id = :g", {{"g", std::int64_t{second_}}});
}

// The name takes at most 100 characters; each "€" is stored as its six-character escape and shown
// back as typed; the new group becomes current.
TEST_F(TransactionGroupsTest, TheLongestGroupNameIsStoredEscapedAndShownAsTyped) {
  auto form = Window(first_);
  const QString longest(kTrnGroupNameLength, QChar(0x20AC));
  modals_.steps.push_back([&](QDialog& dialog) {
    auto* edit = dialog.findChild<QLineEdit*>("edName");
    EXPECT_EQ(dialog.windowTitle().toStdString(), vrstrTrGrName);
    EXPECT_TRUE(edit->text().isEmpty());
    edit->setText(longest + "more");
    return 1;
  });
  form->acAddGroup->trigger();
  const int made = form->CurrentGroup();
  ASSERT_NE(made, first_);
  std::string escaped;
  for (int i = 0; i < kTrnGroupNameLength; ++i) escaped += "\\u20AC";
  EXPECT_EQ(OwnerValue("SELECT group_name FROM jvr_web_trntype_group WHERE group_id = :g", {{"g", std::int64_t{made}}}),
            escaped);
  EXPECT_EQ(form->OraQuery1->FieldValue("GROUP_NAME_ANSI").toString(), longest);
  OwnerExecute("DELETE FROM jvr_web_trntype_group WHERE group_id = :g", {{"g", std::int64_t{made}}});
  OwnerExecute("DELETE FROM jvr_web_phrase WHERE type_id = 3 AND id = :g", {{"g", std::int64_t{made}}});
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmEditString"}));
}

// Deleting asks first; the types of a deleted group fall back to no group.
TEST_F(TransactionGroupsTest, DeletingAsksAndTheTypesFallBackToNoGroup) {
  auto form = Window(first_);
  modals_.steps.push_back(jvr::test::ModalScript::Answer(2));
  form->acDeleteGroup->trigger();
  EXPECT_EQ(GroupOf(9811), std::to_string(first_));
  modals_.steps.push_back(jvr::test::ModalScript::Answer(1));
  form->acDeleteGroup->trigger();
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"Удалить запись?", "Удалить запись?"}));
  EXPECT_EQ(GroupOf(9811), "none");
  EXPECT_EQ(OwnerValue("SELECT count(*) FROM jvr_web_trntype_group WHERE group_id = :g", {{"g", std::int64_t{first_}}}),
            "0");
}

// A type taken out of its group falls back to no group and is offered to any group; the count of
// types without a group grows by one.
TEST_F(TransactionGroupsTest, ATypeTakenOutOfItsGroupIsOfferedAgainAndCounted) {
  auto form = Window(first_);
  const int before = std::stoi(Free());
  modals_.steps.push_back([](QDialog& dialog) {
    auto& chooser = dynamic_cast<TfmUpdTrnTypeInGroup&>(dialog);
    EXPECT_EQ(chooser.windowTitle().toStdString(), rstrTrnTypes);
    Mark(chooser, 9811, "-");
    Mark(chooser, 9813, "+");
    EXPECT_EQ(chooser.MarkedTypes(), (std::vector<int>{9812, 9813}));
    chooser.OkBtn->click();
    return dialog.result();
  });
  form->acChangeTypes->trigger();
  EXPECT_EQ(GroupOf(9811), "none");
  EXPECT_EQ(GroupOf(9813), std::to_string(first_));
  EXPECT_EQ(form->qryTypes->RecordCount(), 2);
  EXPECT_EQ(std::stoi(Free()), before);

  modals_.Forget();
  EXPECT_EQ(Choose(second_, {},
                   [](TfmUpdTrnTypeInGroup& chooser) {
                     // 9811 is offered again, 9812 is not (it is in the first group).
                     EXPECT_TRUE(chooser.OraQuery1->Locate("TRNTYPE_NUMBER", {9811}));
                     EXPECT_FALSE(chooser.OraQuery1->Locate("TRNTYPE_NUMBER", {9812}));
                     chooser.acUnCheckAll->trigger();
                   }),
            QDialog::Accepted);
  Choose(first_, {}, [](TfmUpdTrnTypeInGroup& chooser) { Mark(chooser, 9812, "-"); });
  EXPECT_EQ(std::stoi(Free()), before + 1);
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmUpdTrnTypeInGroup", "fmUpdTrnTypeInGroup"}));
}

// Apply deletes the group's types and inserts the marked ones in one unit of work: a refusal at any
// insert keeps the types the group had, is shown, and the list is read again.
TEST_F(TransactionGroupsTest, ApplyFailingAtATypeKeepsTheOldTypes) {
  struct Case {
    const char* name;
    std::string meanwhile;
    const char* message;
  };
  const Case cases[] = {
      {"a marked type taken by another group meanwhile",
       "INSERT INTO jvr_web_trntype_in_group (trntype_number, group_id) VALUES (9814, " + std::to_string(second_) + ")",
       "ORA-00001: transaction type 9814 is in another group"},
      {"a marked type deleted meanwhile", "DELETE FROM jvr_web_trntype WHERE trntype_number = 9814",
       "ORA-01403: transaction type 9814 does not exist"},
  };
  for (const Case& c : cases) {
    modals_.Forget();
    modals_.otherwise = jvr::test::ModalScript::Answer(1);
    int offeredAfter = -1;
    Choose(
        first_,
        [&](TfmUpdTrnTypeInGroup& chooser) {
          Mark(chooser, 9813, "+");
          Mark(chooser, 9814, "+");
          OwnerExecute(c.meanwhile);
        },
        [&](TfmUpdTrnTypeInGroup& chooser) {
          chooser.OkBtn->click();
          EXPECT_TRUE(chooser.isVisible()) << c.name;
          offeredAfter = chooser.OraQuery1->Locate("TRNTYPE_NUMBER", {9814}) ? 1 : 0;
        });
    ASSERT_GE(modals_.Read().size(), 2u) << c.name;
    EXPECT_EQ(modals_.Read()[1], c.message) << c.name;
    EXPECT_EQ(GroupOf(9811), std::to_string(first_)) << c.name;
    EXPECT_EQ(GroupOf(9813), "none") << c.name;
    EXPECT_EQ(offeredAfter, 0) << c.name;
    OwnerExecute("DELETE FROM jvr_web_trntype_in_group WHERE trntype_number = 9814");
    OwnerExecute("INSERT INTO jvr_web_trntype VALUES (9814, 'Test type D', 1) ON CONFLICT DO NOTHING");
  }
}

// The entry shows the use flag and gives back the check box's state.
TEST_F(TransactionGroupsTest, TheEntryGivesBackTheUseFlag) {
  for (const bool use : {false, true}) {
    modals_.steps.push_back([use](QDialog& dialog) {
      auto& form = dynamic_cast<TfmTransactionGroups&>(dialog);
      EXPECT_EQ(form.windowTitle().toStdString(), vrstrTransactionGroups);
      EXPECT_EQ(form.cbUseTrnGroups->isChecked(), use);
      EXPECT_FALSE(form.acEditTranslation->isEnabled());
      // The groups' translations, in the plural as the portal settings say it.
      EXPECT_EQ(form.acEditTranslation->text().toStdString(), "Редактировать переводы");
      form.cbUseTrnGroups->setChecked(!use);
      form.OkBtn->click();
      return dialog.result();
    });
    bool flag = use;
    EXPECT_EQ(ShowTransactionGroups(nullptr, *dm_, flag), QDialog::Accepted);
    EXPECT_EQ(flag, !use);
  }
  // Edit translations opens the translator for the group's phrase, then reads the groups again.
  std::vector<std::pair<int, int>> asked;
  modals_.steps.push_back([&](QDialog& dialog) {
    auto& form = dynamic_cast<TfmTransactionGroups&>(dialog);
    EXPECT_TRUE(form.OraQuery1->Locate("GROUP_ID", {second_}));
    form.acEditTranslation->trigger();
    EXPECT_EQ(form.CurrentGroup(), second_);
    return 1;
  });
  bool flag = false;
  (void)ShowTransactionGroups(nullptr, *dm_, flag, [&](QWidget*, int type, int id) { asked.emplace_back(type, id); });
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{3, second_}}));
}

// The operator is shown the groups: he opens the window, adds a group and fills it with a type.
TEST_F(TransactionGroupsTest, TheOperatorOpensAndEditsTheGroups) {
  auto operatorDm = Connect(WebLogin::Operator);
  int made = 0;
  modals_.steps.push_back([&](QDialog& dialog) {
    auto& form = dynamic_cast<TfmTransactionGroups&>(dialog);
    EXPECT_TRUE(form.OraQuery1->Locate("GROUP_ID", {first_}));
    EXPECT_EQ(form.qryTypes->RecordCount(), 2);
    modals_.steps.push_front([](QDialog& name) {
      name.findChild<QLineEdit*>("edName")->setText("Test operator's group");
      return 1;
    });
    form.acAddGroup->trigger();
    made = form.CurrentGroup();
    modals_.steps.push_front([](QDialog& chooser) {
      Mark(dynamic_cast<TfmUpdTrnTypeInGroup&>(chooser), 9813, "+");
      dynamic_cast<TfmUpdTrnTypeInGroup&>(chooser).OkBtn->click();
      return chooser.result();
    });
    form.acChangeTypes->trigger();
    form.OkBtn->click();
    return dialog.result();
  });
  bool flag = false;
  EXPECT_EQ(ShowTransactionGroups(nullptr, *operatorDm, flag), QDialog::Accepted);
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmTransactionGroups", "fmEditString", "fmUpdTrnTypeInGroup"}));
  ASSERT_NE(made, 0);
  ASSERT_NE(made, first_);
  EXPECT_EQ(OwnerValue("SELECT group_name FROM jvr_web_trntype_group WHERE group_id = :g", {{"g", std::int64_t{made}}}),
            "Test operator's group");
  EXPECT_EQ(GroupOf(9813), std::to_string(made));
  OwnerExecute("DELETE FROM jvr_web_trntype_group WHERE group_id = :g", {{"g", std::int64_t{made}}});
  OwnerExecute("DELETE FROM jvr_web_phrase WHERE type_id = 3 AND id = :g", {{"g", std::int64_t{made}}});
}

// A regional administrator may not open the groups: the database's refusal is shown.
TEST_F(TransactionGroupsTest, ARegionalAdministratorIsRefusedTheGroups) {
  auto manager = Connect(WebLogin::Manager);
  modals_.otherwise = jvr::test::ModalScript::Answer(1);
  bool flag = false;
  (void)ShowTransactionGroups(nullptr, *manager, flag);
  ASSERT_FALSE(modals_.Read().empty());
  EXPECT_EQ(modals_.Read()[0], "SQLSTATE 42501: permission denied for view v_jvr_trntype_groups");
  try {
    (void)InsertTrnTypeGroup(manager->Session(), "Test group refused", manager->LanguageId);
    ADD_FAILURE() << "a regional administrator made a group";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.sqlState(), "42501");
  }
}

}  // namespace
}  // namespace jvr::webadmin::test

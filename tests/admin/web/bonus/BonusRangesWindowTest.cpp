#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/grid/DBGrid.h"
#include "admin/web/bonus/TADBonusRanges.h"
#include "admin/web/bonus/TfmADBonusRanges.h"
#include "admin/web/bonus/TfmADRangesModify.h"
#include "platform/db/DbError.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ModalScript;

// The window of one kind over the test database as the administrator; the ranges of both kinds
// are removed before and after each test.
class BonusRangesWindow : public ConnectedAdmin {
 protected:
  void SetUp() override {
    ConnectedAdmin::SetUp();
    OwnerExecute("delete from jvr_web_ad_range");
  }
  void TearDown() override { OwnerExecute("delete from jvr_web_ad_range"); }

  static void AddStored(int type, int left, int right, double percent) {
    OwnerExecute(
        "insert into jvr_web_ad_range (bonus_type, left_range_border, right_range_border, percent) "
        "values (:t, :l, :r, :p)",
        {{"t", std::int64_t{type}}, {"l", std::int64_t{left}}, {"r", std::int64_t{right}}, {"p", percent}});
  }

  // The ranges shown, as "left - right" joined by ";".
  static std::string Shown(const data::DataSet& rows) {
    std::string shown;
    for (int row = 0; row < rows.RecordCount(); ++row) {
      if (!shown.empty()) shown += ";";
      shown += rows.DisplayText(row, 0).toStdString();
    }
    return shown;
  }

  // A step filling the range dialog and pressing its OK.
  static ModalScript::Step Fill(const char* left, const char* right, const char* percent) {
    return [=](QDialog& dialog) {
      auto& modify = dynamic_cast<TfmADRangesModify&>(dialog);
      modify.numedLeft->setText(left);
      modify.numedRight->setText(right);
      modify.numedPercents->setText(percent);
      modify.btnOK->click();
      return modify.result();
    };
  }
};

// The database judges every range; the window shows its answer and reads the list again in every
// case. A range touching another at its border overlaps it; a border beyond 32 bits is wrong.
TEST_F(BonusRangesWindow, AnAddedRangeIsStoredOrItsRefusalShownAndTheListReadAgain) {
  struct Case {
    const char* name;
    const char* left;
    const char* right;
    const char* percent;
    std::vector<std::string> read;
    std::string shown;
  };
  const Case cases[] = {
      {"a free range", "30", "40", "1,5", {"fmADRangesModify"}, "10 - 20;30 - 40;500 - 600"},
      {"an overlapping range", "15", "30", "1", {"fmADRangesModify", "Пересечение диапазонов"}, "10 - 20;500 - 600"},
      {"a range touching another",
       "20",
       "25",
       "1",
       {"fmADRangesModify", "Пересечение диапазонов"},
       "10 - 20;500 - 600"},
      {"a range around another", "0", "100", "1", {"fmADRangesModify", "Пересечение диапазонов"}, "10 - 20;500 - 600"},
      {"left above right", "30", "25", "1", {"fmADRangesModify", "Неверный диапазон"}, "10 - 20;500 - 600"},
      {"a border beyond 32 bits",
       "30",
       "2147483648",
       "1",
       {"fmADRangesModify", "Неверный диапазон"},
       "10 - 20;500 - 600"},
      {"borders with decimals", "20,6", "29.4", "2", {"fmADRangesModify"}, "10 - 20;21 - 29;500 - 600"},
  };
  for (const Case& c : cases) {
    OwnerExecute("delete from jvr_web_ad_range");
    AddStored(0, 10, 20, 1);
    TPrMesBonusRanges ranges(dm_->Session(), TestSchema());
    TfmADBonusRanges window(ranges, true);
    // Stored behind the window's back: only a list read again shows it.
    OwnerExecute(
        "insert into jvr_web_ad_range (bonus_type, left_range_border, right_range_border, percent) "
        "values (0, 500, 600, 1)");
    ModalScript script;
    script.steps.push_back(Fill(c.left, c.right, c.percent));
    script.otherwise = ModalScript::Answer(comunits::mrOk);
    window.btnAdd->trigger();
    EXPECT_EQ(script.Read(), c.read) << c.name;
    EXPECT_EQ(Shown(ranges.Ranges()), c.shown) << c.name;
  }
}

// A range changed may overlap only itself: its own old borders never count against it.
TEST_F(BonusRangesWindow, AChangedRangeMayOverlapItsOwnOldBordersButNoOther) {
  AddStored(0, 10, 20, 1);
  AddStored(0, 30, 40, 2);
  TPrMesBonusRanges ranges(dm_->Session(), TestSchema());
  TfmADBonusRanges window(ranges, true);
  ranges.Ranges().First();
  {
    ModalScript script;
    script.steps.push_back([](QDialog& dialog) {
      auto& modify = dynamic_cast<TfmADRangesModify&>(dialog);
      EXPECT_EQ(modify.windowTitle().toStdString(), "Изменить диапазон");
      EXPECT_EQ(modify.numedLeft->text().toStdString(), "10");
      EXPECT_EQ(modify.numedRight->text().toStdString(), "20");
      EXPECT_EQ(modify.numedPercents->text().toStdString(), "1.00");
      modify.numedRight->setText("25");
      modify.btnOK->click();
      return modify.result();
    });
    window.btnEdit->trigger();
    EXPECT_EQ(script.Read(), std::vector<std::string>{"fmADRangesModify"});
  }
  EXPECT_EQ(Shown(ranges.Ranges()), "10 - 25;30 - 40");
  ASSERT_TRUE(ranges.Ranges().Locate("BONUS_RANGE", {"10 - 25"}));
  {
    ModalScript script;
    script.steps.push_back(Fill("10", "30", "1"));
    script.otherwise = ModalScript::Answer(comunits::mrOk);
    window.btnEdit->trigger();
    EXPECT_EQ(script.Read(), (std::vector<std::string>{"fmADRangesModify", "Пересечение диапазонов"}));
  }
  EXPECT_EQ(Shown(ranges.Ranges()), "10 - 25;30 - 40");
  EXPECT_EQ(OwnerValue("select string_agg(left_range_border || '-' || right_range_border || '/' || percent, ';' "
                       "order by left_range_border) from jvr_web_ad_range"),
            "10-25/1;30-40/2");
}

// In Russian the dialog writes the range's numbers as its list does: borders in digit groups, the
// percent with a decimal comma at two places; OK reads them back unchanged.
TEST_F(BonusRangesWindow, TheDialogWritesNumbersAsTheListDoes) {
  AddStored(0, 1000, 2147483647, 2.5);
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  TPrMesBonusRanges ranges(dm_->Session(), TestSchema());
  TfmADBonusRanges window(ranges, true);
  ranges.Ranges().First();
  const data::DataSet& rows = ranges.Ranges();
  EXPECT_EQ(rows.DisplayText(0, rows.FieldIndex("PERCENT")).toStdString(), "2,50");
  EXPECT_EQ(rows.DisplayText(0, rows.FieldIndex("RANGE_SHOWN")), QString("1\u00A0000 - 2\u00A0147\u00A0483\u00A0647"));
  // The grid shows the range so, first, and the stored text not at all.
  const QHeaderView& header = *window.dbgRanges->horizontalHeader();
  const QAbstractItemModel& shown = *window.dbgRanges->model();
  const int first = header.logicalIndex(0);
  EXPECT_EQ(shown.headerData(first, Qt::Horizontal).toString().toStdString(), "Диапазон");
  EXPECT_EQ(shown.index(0, first).data().toString(), QString("1\u00A0000 - 2\u00A0147\u00A0483\u00A0647"));
  EXPECT_TRUE(header.isSectionHidden(rows.FieldIndex("BONUS_RANGE")));
  ModalScript script;
  script.steps.push_back([](QDialog& dialog) {
    auto& modify = dynamic_cast<TfmADRangesModify&>(dialog);
    EXPECT_EQ(modify.numedLeft->text(), QString("1\u00A0000"));
    EXPECT_EQ(modify.numedRight->text(), QString("2\u00A0147\u00A0483\u00A0647"));
    EXPECT_EQ(modify.numedPercents->text(), "2,50");
    modify.btnOK->click();
    return modify.result();
  });
  window.btnEdit->trigger();
  script.steps.push_back([](QDialog& dialog) {
    auto& modify = dynamic_cast<TfmADRangesModify&>(dialog);
    EXPECT_EQ(modify.numedLeft->text(), "0");
    EXPECT_EQ(modify.numedPercents->text(), "0,00");
    return int{QDialog::Rejected};
  });
  window.btnAdd->trigger();
  QLocale::setDefault(before);
  EXPECT_EQ(script.Read(), (std::vector<std::string>{"fmADRangesModify", "fmADRangesModify"}));
  EXPECT_EQ(OwnerValue("select left_range_border || '-' || right_range_border || '/' || percent from jvr_web_ad_range"),
            "1000-2147483647/2.5");
}

// The two kinds are two tables: a range of one never overlaps a range of the other.
TEST_F(BonusRangesWindow, TheTwoKindsKeepTheirRangesApart) {
  AddStored(0, 10, 20, 1);
  TPopravkaBonusRanges ranges(dm_->Session(), TestSchema());
  TfmADBonusRanges window(ranges, true);
  EXPECT_EQ(Shown(ranges.Ranges()), "");
  ModalScript script;
  script.steps.push_back(Fill("10", "20", "3"));
  window.btnAdd->trigger();
  EXPECT_EQ(script.Read(), std::vector<std::string>{"fmADRangesModify"});
  EXPECT_EQ(Shown(ranges.Ranges()), "10 - 20");
  EXPECT_EQ(OwnerValue("select string_agg(bonus_type || ':' || left_range_border, ';' order by bonus_type) "
                       "from jvr_web_ad_range"),
            "0:10;1:10");
}

TEST_F(BonusRangesWindow, InAnEmptyListDeleteDoesNothingAndEditOpensNoDialog) {
  TPrMesBonusRanges ranges(dm_->Session(), TestSchema());
  TfmADBonusRanges window(ranges, true);
  ModalScript script;
  EXPECT_FALSE(window.btnEdit->isEnabled());
  EXPECT_FALSE(window.btnDel->isEnabled());
  ranges.EditRange(&window);
  ranges.DeleteRange();
  EXPECT_TRUE(script.seen.empty());
  EXPECT_EQ(Shown(ranges.Ranges()), "");
}

TEST_F(BonusRangesWindow, DeleteRemovesTheCurrentRangeWithoutAQuestion) {
  AddStored(0, 10, 20, 1);
  AddStored(0, 30, 40, 2);
  TPrMesBonusRanges ranges(dm_->Session(), TestSchema());
  TfmADBonusRanges window(ranges, true);
  ASSERT_TRUE(ranges.Ranges().Locate("BONUS_RANGE", {"30 - 40"}));
  ModalScript script;
  window.btnDel->trigger();
  EXPECT_TRUE(script.seen.empty());
  EXPECT_EQ(Shown(ranges.Ranges()), "10 - 20");
}

TEST_F(BonusRangesWindow, TheDialogKeepsTextThatIsNoNumberAndSendsNothing) {
  TPrMesBonusRanges ranges(dm_->Session(), TestSchema());
  TfmADBonusRanges window(ranges, true);
  ModalScript script;
  script.steps.push_back([](QDialog& dialog) {
    auto& modify = dynamic_cast<TfmADRangesModify&>(dialog);
    modify.numedLeft->setText("-");
    modify.btnOK->click();  // refused: the dialog stays with the text typed
    EXPECT_EQ(modify.numedLeft->text().toStdString(), "-");
    modify.btnCancel->click();
    return modify.result();
  });
  script.otherwise = ModalScript::Answer(comunits::mrOk);
  window.btnAdd->trigger();
  EXPECT_EQ(script.Read(), (std::vector<std::string>{"fmADRangesModify", "Неверный диапазон"}));
  EXPECT_EQ(OwnerValue("select count(*) from jvr_web_ad_range"), "0");
}

// Each login reads the ranges; the window offers changes to the logins the database lets change
// them, and the regional administrators only read them: a range added as each real login is stored
// exactly when changes are offered, and refused (42501) otherwise.
TEST_F(BonusRangesWindow, OnlyTheRegionalAdministratorsReadTheRangesWithoutChangingThem) {
  struct Case {
    WebLogin login;
    const char* user;
    bool changes;
  };
  const Case cases[] = {
      {WebLogin::Admin, "JVR_USER", true},
      {WebLogin::Operator, "JVR_OPERATOR", true},
      {WebLogin::Manager, "WGE_SFEHXQN", false},
  };
  AddStored(1, 10, 20, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    dm_->Connect(LoginParams(c.login));
    ASSERT_EQ(dm_->ConnectedUser, c.user);
    EXPECT_EQ(CanChangeBonusRanges(dm_->ConnectedUser), c.changes);
    TPopravkaBonusRanges ranges(dm_->Session(), TestSchema());
    EXPECT_EQ(Shown(ranges.Ranges()), "10 - 20");
    std::string refused;
    try {
      EXPECT_EQ(ranges.InsertRange(30, 40, 1), 0);
    } catch (const db::DbError& e) {
      refused = e.sqlState();
    }
    EXPECT_EQ(refused, c.changes ? "" : "42501");
    EXPECT_EQ(Shown(ranges.Ranges()), c.changes ? "10 - 20;30 - 40" : "10 - 20");
    OwnerExecute("delete from jvr_web_ad_range where left_range_border = 30");
  }
}

// A regional administrator reads the ranges; the window offers no change and the database refuses
// one all the same.
TEST_F(BonusRangesWindow, ARegionalAdministratorReadsTheRangesOnly) {
  AddStored(1, 10, 20, 1);
  dm_->Connect(LoginParams(WebLogin::Manager));
  TPopravkaBonusRanges ranges(dm_->Session(), TestSchema());
  TfmADBonusRanges window(ranges, CanChangeBonusRanges(dm_->ConnectedUser));
  EXPECT_EQ(Shown(ranges.Ranges()), "10 - 20");
  for (QAction* action : {window.btnAdd, window.btnEdit, window.btnDel}) {
    EXPECT_FALSE(action->isVisible()) << action->objectName().toStdString();
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  }
  try {
    (void)ranges.InsertRange(30, 40, 1);
    ADD_FAILURE() << "a regional administrator added a range";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.sqlState(), "42501");
  }
  EXPECT_EQ(Shown(ranges.Ranges()), "10 - 20");
}

}  // namespace
}  // namespace jvr::webadmin::test

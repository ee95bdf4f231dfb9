// The report chooser offscreen over the seeded web database: its texts and default period, the
// selection and check actions, the messages of "view", the reports it builds and the no-data list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/period/ScrollDateTime.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/reports/ReportsWindows.h"
#include "admin/web/reports/TfmJVRReportWithoutData.h"
#include "admin/web/reports/TfmJVRWebReports.h"
#include "tests/admin/web/reports/ReportsFixture.h"
#include "tests/testutils/ButtonRowCheck.h"

namespace jvr::webadmin::test {
namespace {

using comunits::Q;

// Each test gets an administrator session and a chooser form made through MakeForm. The
// ModalScript answers the form's modal dialogs and records them for Read, seen and shown.
class WebReportsWindowTest : public ReportsFixture {
 protected:
  void SetUp() override {
    ReportsFixture::SetUp();
    // session_ is declared before form_, so it is destroyed after the form that uses it.
    session_ = Open(WebLogin::Admin);
    form_ = comunits::MakeForm<TfmJVRWebReports>(nullptr, QString::fromStdString(OwnerParams().schema), session_.get());
  }
  void Check(std::initializer_list<int> rows) {
    // SetChecks(0) clears every item first. An empty list therefore leaves no report checked.
    form_->SetChecks(0);
    for (int row : rows) form_->RepItemBox->item(row)->setCheckState(Qt::Checked);
  }

  std::unique_ptr<db::Session> session_;
  std::unique_ptr<TfmJVRWebReports> form_;
  jvr::test::ModalScript modal_;
};

TEST_F(WebReportsWindowTest, OpensOnTheFirstReportWithThePreviousMonthAndTheVocabularysTexts) {
  EXPECT_EQ(form_->windowTitle(), Q(rstrReports));
  EXPECT_EQ(form_->RepItemBox->currentRow(), 0);
  EXPECT_EQ(form_->pcWEBReports->currentIndex(), 0);
  // Only the first page's group box title is padded with a space on each side.
  EXPECT_EQ(form_->gbPages[0]->title(), " " + Q(rstrCountVisits) + " ");
  EXPECT_EQ(form_->gbPages[2]->title(), Q(rstrLoginClients));
  EXPECT_EQ(form_->lblNoParams[1]->text(), Q(rstrNoParams));
  // The default period is the month before the fixture clock's moment, from its first midnight to
  // 23:59:59 of its last day.
  EXPECT_EQ(form_->ScrollDateTime->Begin(), At(2025, 3, 1));
  EXPECT_EQ(form_->ScrollDateTime->End(), At(2025, 3, 31, 23, 59, 59));
  EXPECT_EQ(form_->rgStateFilter->Selected(), 0);
  EXPECT_EQ(form_->actShowReport->toolTip(), Q(rstrViewReport));
  EXPECT_EQ(form_->actShowReport->shortcut(), QKeySequence("Ctrl+V"));
  EXPECT_EQ(form_->chkIsGrouping->text(), Q(vrstrGroupByClient));
}

TEST_F(WebReportsWindowTest, TheWheelMovesTheSelectionOneItemAndThePeriodShowsForTheFirstTwoReports) {
  // The form is shown so that isVisible reflects the period box.
  form_->show();
  // Each call sends one vertical wheel event to the list's viewport. A delta of 120 is one notch
  // up, and -120 is one notch down.
  const auto wheel = [this](int delta) {
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(form_->RepItemBox->viewport(), &event);
  };
  const struct {
    int delta;
    int row;
    bool period;
  } steps[] = {{120, 0, true}, {-120, 1, true}, {-120, 2, false}, {-120, 2, false}, {120, 1, true}};
  for (const auto& step : steps) {
    wheel(step.delta);
    EXPECT_EQ(form_->RepItemBox->currentRow(), step.row);
    EXPECT_EQ(form_->pcWEBReports->currentIndex(), step.row);
    EXPECT_EQ(form_->gbPeriod->isVisible(), step.period);
  }
}

TEST_F(WebReportsWindowTest, CheckAllUncheckAllAndInvertActOnEveryItem) {
  const auto states = [this] {
    std::vector<bool> checked;
    for (int i = 0; i < 3; ++i) checked.push_back(form_->RepItemBox->item(i)->checkState() == Qt::Checked);
    return checked;
  };
  // Only item 1 is checked, so inverting leaves items 0 and 2 checked.
  form_->RepItemBox->item(1)->setCheckState(Qt::Checked);
  form_->actRevertAll->trigger();
  EXPECT_EQ(states(), (std::vector<bool>{true, false, true}));
  form_->actCheckAll->trigger();
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));
  form_->actUncheckAll->trigger();
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
}

TEST_F(WebReportsWindowTest, ViewWarnsOfAReversedPeriodAndOfNoCheckedReport) {
  // A begin after the end, with one report checked, should raise the reversed-period warning.
  form_->ScrollDateTime->SetPeriod(At(2025, 3, 2), At(2025, 3, 1));
  Check({0});
  form_->actShowReport->trigger();
  // An equal begin and end is not reversed. With nothing checked, the second view raises only the
  // no-checked warning.
  form_->ScrollDateTime->SetPeriod(At(2025, 3, 1), At(2025, 3, 1));
  Check({});
  form_->actShowReport->trigger();
  // Both warnings are recorded in the order they were shown, and no report is built.
  EXPECT_EQ(modal_.Read(), (std::vector<std::string>{rstrBeginGreaterThanEnd, rstrNoCheckedReports}));
  EXPECT_TRUE(desktop_->paths.empty());
}

// The two buttons stand apart and away from the window's edges; "view" runs its action and keeps
// the window open, "close" closes it.
TEST_F(WebReportsWindowTest, TheButtonsStandApartAndViewKeepsTheWindowOpen) {
  form_->show();
  // Processing events lets the layout set the button geometry before it is measured.
  QApplication::processEvents();
  // The button rectangles are mapped into form coordinates so they can be compared with the
  // window's width and height.
  const QRect view(form_->btnShowReport->mapTo(form_.get(), QPoint(0, 0)), form_->btnShowReport->size());
  const QRect close(form_->btnClose->mapTo(form_.get(), QPoint(0, 0)), form_->btnClose->size());
  // QRect::right() is inclusive, so the free gap is left minus right minus 1. It must be at least
  // 4 pixels.
  EXPECT_GE(close.left() - view.right() - 1, 4) << "between the buttons";
  EXPECT_GE(form_->width() - close.right() - 1, 4) << "to the right edge";
  // No empty strip below: the window margin to the bottom edge.
  EXPECT_FALSE(form_->sbMain->isVisible());
  EXPECT_EQ(form_->height() - close.bottom() - 1, comunits::WindowMargin(form_.get())) << "to the bottom edge";
  // "Закрыть" closes a window that keeps nothing unsaved: the close glyph, as everywhere.
  EXPECT_EQ(jvr::test::DialogButtonFaults(*form_->btnShowReport, comunits::ButtonRow::kApplyGlyph), "");
  EXPECT_EQ(jvr::test::DialogButtonFaults(*form_->btnClose, comunits::ButtonRow::kCloseGlyph), "");
  Check({});
  // With nothing checked, view shows its warning, and the window stays open afterwards.
  form_->btnShowReport->click();
  EXPECT_EQ(modal_.Read(), std::vector<std::string>{rstrNoCheckedReports});
  EXPECT_TRUE(form_->isVisible());
  form_->btnClose->click();
  EXPECT_FALSE(form_->isVisible());
}

TEST_F(WebReportsWindowTest, ViewBuildsTheCheckedReportsInOrderAndListsThoseWithoutRows) {
  // No visits fall in this period, so the two visit reports have no rows. The logins report
  // ignores the period and, with state 2 and grouping on, lists one client under a header.
  form_->ScrollDateTime->SetPeriod(At(2001, 1, 1), At(2001, 1, 31));
  form_->rgStateFilter->SetSelected(2);
  form_->chkIsGrouping->setChecked(true);
  Check({0, 1, 2});
  QString lines;
  // The single scripted step reads the no-data form's memo and then accepts the form.
  modal_.steps.push_back([&lines](QDialog& dialog) {
    lines = dialog.findChild<QPlainTextEdit*>("memReports")->toPlainText();
    return static_cast<int>(QDialog::Accepted);
  });
  form_->actShowReport->trigger();

  // The only modal form shown is the no-data list. The reports without rows raise no message of
  // their own.
  EXPECT_EQ(modal_.seen, std::vector<std::string>{"fmJVRReportWithoutData"});
  // The memo has one line per report without rows, in the order the reports were checked.
  EXPECT_EQ(lines, NoDataLine(Q(rstrCountVisits)) + "\n" + NoDataLine(Q(rstrCountClientsWorkInWeb)));
  ASSERT_EQ(desktop_->paths.size(), 1u);
  // Only the logins report reached the desktop, with the grouped sheet's file name.
  EXPECT_EQ(desktop_->paths[0].toStdString(), (ReportsFolder() / "JVRLogins_20250402_090807.xlsx").string());
  const WorkbookDump dump = ReadWithOpenpyxl(desktop_->paths[0].toStdString());
  EXPECT_EQ(dump.Cell("A5"), "s:Ωmega «Юг»");
  EXPECT_EQ(dump.Cell("B6"), "s:omega");
}

TEST_F(WebReportsWindowTest, RunReportAnswersFalseForAnUnknownIndexAndBuildsNothing) {
  // Only the indices 0 to 2 name a report, so 3 and -1 answer false.
  EXPECT_FALSE(form_->RunReport(3));
  EXPECT_FALSE(form_->RunReport(-1));
  EXPECT_TRUE(desktop_->paths.empty());
}

TEST_F(WebReportsWindowTest, AWorkbookTheDesktopCannotOpenIsShownByItsPath) {
  // The recording desktop now fails to open. The form then shows the written file's path in a
  // message.
  desktop_->opens = false;
  form_->RepItemBox->setCurrentRow(2);
  // State filter row 1 with grouping unchecked, so the simple logins sheet is written.
  form_->rgStateFilter->SetSelected(1);
  EXPECT_TRUE(form_->RunReport(2));
  EXPECT_EQ(modal_.Read(),
            std::vector<std::string>{(ReportsFolder() / "JVRLoginsSimple_20250402_090807.xlsx").string()});
}

TEST_F(WebReportsWindowTest, ADatabaseErrorStopsTheRemainingReportsAndIsShown) {
  auto services = Open(WebLogin::Exchange);
  auto form =
      comunits::MakeForm<TfmJVRWebReports>(nullptr, QString::fromStdString(OwnerParams().schema), services.get());
  form->ScrollDateTime->SetPeriod(At(2025, 3, 1), At(2025, 3, 31));
  form->actCheckAll->trigger();
  // otherwise accepts any dialog that no scripted step handles.
  modal_.otherwise = jvr::test::ModalScript::Answer(QDialog::Accepted);
  form->actShowReport->trigger();
  // One message only: the first error stops the remaining checked reports.
  ASSERT_EQ(modal_.shown.size(), 1u);
  // The error text names the owner-parameter function, which is the first source the build reads.
  EXPECT_NE(modal_.shown[0].text.indexOf("jvr_utils__get_emitent_value"), -1) << modal_.shown[0].text.toStdString();
  EXPECT_TRUE(desktop_->paths.empty());
  EXPECT_EQ(FolderEntries(ReportsFolder()), std::vector<std::string>{});
}

}  // namespace
}  // namespace jvr::webadmin::test

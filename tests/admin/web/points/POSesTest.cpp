// The service points window and its point dialog over the web test database: the marks written at
// once, the select-all buttons in one unit of work, the dialog's longest texts, and the refusals
// shown as errors with the list read again.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/points/PointsWindows.h"
#include "admin/web/points/TfmPOSUpd.h"
#include "admin/web/points/TfmPOSes.h"
#include "tests/admin/web/points/PointsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

class POSesTest : public PointsWindowsDb {
 protected:
  // The points window over `dm`'s point list with the rights of its login, on point number `current`.
  std::unique_ptr<TfmPOSes> Window(TdmMain& dm, int current = 3, std::optional<PointsRights> rights = {}) {
    auto form = comunits::MakeForm<TfmPOSes>(nullptr, QString::fromStdString(dm.ActiveScheme), &dm.Session(),
                                             dm.oquPOSes, rights.value_or(PointsRightsOf(dm.ConnectedUser)));
    form->OpenList();
    EXPECT_TRUE(dm.oquPOSes->Locate("POS_NUMBER", {current}));
    return form;
  }
  static QAction* Button(TfmPOSes& form, int index) {
    QAction* buttons[] = {form.acCheckAll,        form.acUnCheckAll,        form.acInvertCheck,
                          form.acSelectAllUpdate, form.acUnSelectAllUpdate, form.acInvertSelectUpdate};
    return buttons[index];
  }
};

// Each of the six buttons writes every point and comes back to the point that was current.
TEST_F(POSesTest, EachSelectButtonWritesEveryPointAndKeepsTheCurrentPoint) {
  OwnerExecute(
      "UPDATE jvr_web_pos SET isvisible = 0, isupdate = 0 WHERE emitent_web_id_owner = 9811 AND pos_number = 2");
  struct Case {
    int button;
    const char* visibility;
    const char* updating;
  };
  const Case cases[] = {
      {0, "11111", "10111"}, {1, "00000", "10111"}, {2, "01000", "10111"},
      {3, "10111", "11111"}, {4, "10111", "00000"}, {5, "10111", "01000"},
  };
  for (const Case& c : cases) {
    OwnerExecute(
        "UPDATE jvr_web_pos SET isvisible = CASE WHEN pos_number = 2 THEN 0 ELSE 1 END, "
        "isupdate = CASE WHEN pos_number = 2 THEN 0 ELSE 1 END WHERE emitent_web_id_owner = 9811");
    auto form = Window(*dm_, 4);
    ASSERT_TRUE(Button(*form, c.button)->isEnabled()) << c.button;
    Button(*form, c.button)->trigger();
    EXPECT_EQ(Visibility(), c.visibility) << c.button;
    EXPECT_EQ(Updating(), c.updating) << c.button;
    EXPECT_EQ(dm_->oquPOSes->FieldValue("POS_NUMBER").toInt(), 4) << c.button;
    // The list shows what was stored.
    EXPECT_EQ(dm_->oquPOSes->FieldValue("ISVISIBLE").toString().toStdString(), std::string(1, c.visibility[3]));
    EXPECT_EQ(dm_->oquPOSes->FieldValue("ISUPDATE").toString().toStdString(), std::string(1, c.updating[3]));
  }
  EXPECT_TRUE(modals_.Read().empty());
}

// A select-all button that fails at point k (its stored name longer than a point holds, or the
// point deleted since the list was read) stores nothing: the refusal is shown and the list shows
// what the database holds, on the point that was current.
TEST_F(POSesTest, SelectAllFailingAtPointKStoresNothing) {
  struct Case {
    const char* name;
    int button;
    int failing;  // point number
    bool deleted;
    const char* message;
  };
  const Case cases[] = {
      {"the first point too long", 1, 1, false,
       "SQLSTATE 22001: a point's name and address hold at most 1530 stored characters"},
      {"the middle point too long", 4, 3, false,
       "SQLSTATE 22001: a point's name and address hold at most 1530 stored characters"},
      {"the last point deleted meanwhile", 2, 5, true, "ORA-01403: service point %1 does not exist"},
      {"the middle point deleted meanwhile", 5, 3, true, "ORA-01403: service point %1 does not exist"},
  };
  for (const Case& c : cases) {
    const std::int64_t failingId = Points()[static_cast<std::size_t>(c.failing - 1)];
    OwnerExecute("UPDATE jvr_web_pos SET pos_name = :n WHERE pos_web_id = :id",
                 {{"n", std::string(c.deleted ? 10 : 1531, 'x')}, {"id", failingId}});
    auto form = Window(*dm_, 4);
    if (c.deleted) OwnerExecute("DELETE FROM jvr_web_pos WHERE pos_web_id = :id", {{"id", failingId}});
    modals_.Forget();
    modals_.otherwise = jvr::test::ModalScript::Answer(1);
    Button(*form, c.button)->trigger();
    const std::string message = (c.deleted ? QString(c.message).arg(failingId) : QString(c.message)).toStdString();
    EXPECT_EQ(modals_.Read(), std::vector<std::string>{message}) << c.name;
    EXPECT_EQ(Visibility(), c.deleted ? "1111" : "11111") << c.name;
    EXPECT_EQ(Updating(), c.deleted ? "1111" : "11111") << c.name;
    EXPECT_EQ(dm_->oquPOSes->RecordCount(), c.deleted ? 4 : 5) << c.name;
    EXPECT_EQ(dm_->oquPOSes->FieldValue("POS_NUMBER").toInt(), 4) << c.name;
    form.reset();
    // Put back for the next case.
    OwnerExecute("DELETE FROM jvr_web_pos WHERE emitent_web_id_owner = 9811");
    OwnerExecute(
        "INSERT INTO jvr_web_pos (emitent_web_id_owner, emitent_petrol_id, filial_petrol_id, pos_number, pos_name, "
        "pos_address, isvisible, isupdate) SELECT 9811, 9811, 0, n, 'Point ' || n, 'Street ' || n, 1, 1 "
        "FROM generate_series(1, 5) n");
  }
}

// A click on either mark writes that point at once; the other points stay as they were.
TEST_F(POSesTest, TogglingAMarkWritesTheCurrentPointAtOnce) {
  auto form = Window(*dm_, 2);
  form->ToggleCurrent(PosFlag::Visible);
  EXPECT_EQ(Visibility(), "10111");
  form->ToggleCurrent(PosFlag::Update);
  EXPECT_EQ(Updating(), "10111");
  form->ToggleCurrent(PosFlag::Visible);
  EXPECT_EQ(Visibility(), "11111");
  EXPECT_EQ(dm_->oquPOSes->FieldValue("POS_NUMBER").toInt(), 2);
  EXPECT_EQ(OwnerValue("SELECT pos_name || '/' || pos_address FROM jvr_web_pos WHERE emitent_web_id_owner = 9811 "
                       "AND pos_number = 2"),
            "Point 2/Street 2");
}

// A mark writes the point's stored name and address back as they were: a name kept with "\u"
// escapes is sent as its text (the database layer escapes it), never escaped a second time.
TEST_F(POSesTest, AMarkKeepsAnEscapedNameAsItWas) {
  OwnerExecute(
      "UPDATE jvr_web_pos SET pos_name = '\\u0422\\u043E\\u0447\\u043A\\u0430 \\u00E9 C:\\u005Cusers', "
      "pos_address = '\\u20AC 5' WHERE emitent_web_id_owner = 9811 AND pos_number = 2");
  auto form = Window(*dm_, 2);
  const QString name = dm_->oquPOSes->FieldValue("POS_NAME_ANSI").toString();
  EXPECT_EQ(name, "Точка é C:\\users");
  form->ToggleCurrent(PosFlag::Update);
  form->acCheckAll->trigger();
  EXPECT_EQ(Updating(), "10111");
  EXPECT_EQ(dm_->oquPOSes->FieldValue("POS_NAME_ANSI").toString(), name);
  EXPECT_EQ(dm_->oquPOSes->FieldValue("POS_ADDRESS_ANSI").toString(), "€ 5");
  EXPECT_EQ(OwnerValue("SELECT pos_name || '/' || pos_address FROM jvr_web_pos WHERE emitent_web_id_owner = 9811 "
                       "AND pos_number = 2"),
            "Точка \\u00E9 C:\\u005Cusers/\\u20AC 5");
}

// The operator's window changes nothing; when a window offers it anyway, the database's refusal is
// shown as an error and nothing is stored. A regional administrator changes his own points.
TEST_F(POSesTest, TheOperatorIsRefusedAndTheRefusalIsShown) {
  auto operatorDm = Connect(WebLogin::Operator);
  {
    auto form = Window(*operatorDm);
    for (int button = 0; button < 6; ++button) EXPECT_FALSE(Button(*form, button)->isVisible()) << button;
    EXPECT_FALSE(form->acUpdPOS->isVisible());
    form->ToggleCurrent(PosFlag::Visible);  // nothing happens
  }
  EXPECT_EQ(Visibility(), "11111");
  auto form = Window(*operatorDm, 3, PointsRights{});
  modals_.otherwise = jvr::test::ModalScript::Answer(1);
  form->acUnCheckAll->trigger();
  ASSERT_EQ(modals_.Read().size(), 1u);
  EXPECT_EQ(modals_.Read()[0], "SQLSTATE 42501: permission denied for function jvr_utils__update_pos");
  EXPECT_EQ(Visibility(), "11111");
  form.reset();
  operatorDm.reset();

  auto managerDm = Connect(WebLogin::Manager);
  auto own = Window(*managerDm);
  own->acUnCheckAll->trigger();
  EXPECT_EQ(Visibility(), "00000");
}

// The two trios of marking buttons read apart: each stands after the name of the column it marks,
// as glyphs alone however wide the window; the operator, who marks nothing, sees neither name.
TEST_F(POSesTest, EachTrioOfMarkingButtonsFollowsTheNameOfItsColumn) {
  auto form = Window(*dm_);
  form->show();
  for (const int width : {form->minimumWidth(), 1300}) {
    form->resize(width, form->height());
    QApplication::processEvents();
    std::string shown;
    for (QAction* action : form->tbMain->actions()) {
      QWidget* widget = form->tbMain->widgetForAction(action);
      if (auto* label = qobject_cast<QLabel*>(widget)) shown += label->text().toStdString() + " ";
      auto* button = qobject_cast<QToolButton*>(widget);
      if (!button || action == form->acUpdPOS) continue;
      shown += button->toolButtonStyle() == Qt::ToolButtonIconOnly ? "(" : "[";
      for (int index = 0; index < 6; ++index) {
        if (Button(*form, index) == action) shown += std::to_string(index);
      }
      shown += button->isVisibleTo(form->tbMain) ? ") " : "hidden) ";
    }
    EXPECT_EQ(shown, "Видимость: (0) (1) (2) Обновлять: (3) (4) (5) ") << width;
  }
  EXPECT_EQ(form->acSelectAllUpdate->toolTip().toStdString(), vrstrSelectAllUpdate);
  auto operatorDm = Connect(WebLogin::Operator);
  auto readOnly = Window(*operatorDm);
  readOnly->show();
  EXPECT_FALSE(readOnly->lbVisibleMarks->isVisibleTo(readOnly.get()));
  EXPECT_FALSE(readOnly->lbUpdateMarks->isVisibleTo(readOnly.get()));
}

// The dialog takes at most 255 characters of name and address; each typed "é" is stored as its
// six-character escape, the longest text a point holds, and the list shows it back as typed.
TEST_F(POSesTest, TheLongestNameAndAddressAreStoredEscapedAndShownAsTyped) {
  auto form = Window(*dm_, 3);
  const QString longest(kPosTextLength, QChar(0x00E9));
  modals_.steps.push_back([&](QDialog& dialog) {
    auto& edit = dynamic_cast<TfmPOSUpd&>(dialog);
    EXPECT_EQ(edit.windowTitle().toStdString(), rstrChangePOS);
    EXPECT_EQ(edit.edEmitent->text(), "9811");
    EXPECT_EQ(edit.edPOSNumber->text(), "3");
    EXPECT_TRUE(edit.edPOSNumber->isReadOnly());
    EXPECT_EQ(edit.edName->text(), "Point 3");
    edit.edName->setText(longest + "more");
    edit.edAddress->setText(longest);
    EXPECT_EQ(edit.edName->text(), longest);
    edit.cbUpdate->setChecked(false);
    edit.OkBtn->click();
    return dialog.result();
  });
  form->acUpdPOS->trigger();
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmPOSUpd"}));
  std::string escaped;
  for (int i = 0; i < kPosTextLength; ++i) escaped += "\\u00E9";
  EXPECT_EQ(OwnerValue("SELECT pos_name FROM jvr_web_pos WHERE emitent_web_id_owner = 9811 AND pos_number = 3"),
            escaped);
  EXPECT_EQ(OwnerValue("SELECT length(pos_address) || '/' || isvisible || isupdate FROM jvr_web_pos "
                       "WHERE emitent_web_id_owner = 9811 AND pos_number = 3"),
            "1530/10");
  EXPECT_EQ(dm_->oquPOSes->FieldValue("POS_NUMBER").toInt(), 3);
  EXPECT_EQ(dm_->oquPOSes->FieldValue("POS_ADDRESS_ANSI").toString(), longest);
}

// A refused point keeps the dialog open with the error shown; Cancel then stores nothing.
TEST_F(POSesTest, ARefusedPointKeepsTheDialogOpen) {
  auto form = Window(*dm_, 3);
  const std::int64_t third = Points()[2];
  OwnerExecute("DELETE FROM jvr_web_pos WHERE pos_web_id = :id", {{"id", third}});
  modals_.steps.push_back([&](QDialog& dialog) {
    auto& edit = dynamic_cast<TfmPOSUpd&>(dialog);
    edit.edName->setText("New name");
    edit.OkBtn->click();
    EXPECT_TRUE(edit.isVisible());
    EXPECT_NE(edit.result(), QDialog::Accepted);
    edit.CancelBtn->click();
    return dialog.result();
  });
  modals_.otherwise = jvr::test::ModalScript::Answer(1);
  form->acUpdPOS->trigger();
  EXPECT_EQ(modals_.Read(),
            (std::vector<std::string>{"fmPOSUpd",
                                      QString("ORA-01403: service point %1 does not exist").arg(third).toStdString()}));
  EXPECT_EQ(OwnerValue("SELECT count(*) FROM jvr_web_pos WHERE pos_name = 'New name'"), "0");
}

// The entry opens the list of the data module's emitent and closes it with the window.
TEST_F(POSesTest, TheEntryShowsTheEmitentsPointsAndClosesTheList) {
  modals_.steps.push_back([&](QDialog& dialog) {
    auto& form = dynamic_cast<TfmPOSes&>(dialog);
    EXPECT_EQ(form.windowTitle().toStdString(), rstrPOSes);
    EXPECT_EQ(dm_->oquPOSes->RecordCount(), 5);
    EXPECT_EQ(dm_->oquPOSes->FieldValue("POS_CAPTION_ANSI").toString(), "[9811, 0, 1] Point 1");
    form.btnExit->click();
    return dialog.result();
  });
  EXPECT_EQ(ShowPOSes(nullptr, *dm_), QDialog::Accepted);
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmPOSes"}));
  EXPECT_FALSE(dm_->oquPOSes->IsActive());
}

}  // namespace
}  // namespace jvr::webadmin::test

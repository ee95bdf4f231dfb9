// The transaction types window: the emitent's visibility of a type and the type's sign, each
// written at once; the sign is the administrator's alone.
#include <QAction>
#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/points/PointsWindows.h"
#include "admin/web/points/TfmTrnTypes.h"
#include "tests/admin/web/points/PointsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

class TrnTypesTest : public PointsWindowsDb {
 protected:
  // The window works on the data module's own type list, with the rights given or, when none are
  // given, the connected user's. After OpenList the list is expected to find `current`.
  std::unique_ptr<TfmTrnTypes> Window(TdmMain& dm, int current, std::optional<PointsRights> rights = {}) {
    auto form = comunits::MakeForm<TfmTrnTypes>(nullptr, QString::fromStdString(dm.ActiveScheme), &dm.Session(),
                                                dm.oquTrnTypes, rights.value_or(PointsRightsOf(dm.ConnectedUser)));
    form->OpenList();
    EXPECT_TRUE(dm.oquTrnTypes->Locate("TRNTYPE_NUMBER", {current}));
    return form;
  }
};

// Each action is written at once, and the list stays on 9812. Emitent 9811 sees 9812 go "1+", then
// "0+", then "0-", then "1-", while 9811 keeps "1+" and no message is shown.
TEST_F(TrnTypesTest, VisibilityAndSignAreWrittenAndTheListStaysOnTheType) {
  auto form = Window(*dm_, 9812);
  EXPECT_EQ(dm_->oquTrnTypes->FieldValue("ANSI").toString(), "Test type B");
  form->ToggleVisible();
  EXPECT_EQ(Type(9812), "0+");
  EXPECT_EQ(dm_->oquTrnTypes->FieldValue("TRNTYPE_NUMBER").toInt(), 9812);
  EXPECT_EQ(dm_->oquTrnTypes->FieldValue("ISVISIBLE").toInt(), 0);
  form->acChangeMark->trigger();
  EXPECT_EQ(Type(9812), "0-");
  EXPECT_EQ(dm_->oquTrnTypes->FieldValue("MARK").toString(), "-");
  form->ToggleVisible();
  EXPECT_EQ(Type(9812), "1-");
  EXPECT_EQ(Type(9811), "1+");
  // Another emitent's visibility is its own.
  EXPECT_EQ(OwnerValue("SELECT isvisible FROM v_jvr_trntypes WHERE emitent_id = 9812 AND trntype_number = 9812"), "1");
  EXPECT_TRUE(modals_.Read().empty());
}

// What each login is offered, and the database's refusal shown as an error when a window offers
// more than the login may do; the list is read again on the same type.
TEST_F(TrnTypesTest, EachLoginIsOfferedWhatItMayDoAndARefusalIsShown) {
  struct Case {
    const char* name;
    WebLogin login;
    bool signOffered;
    bool visibilityStored;
  };
  // The operator is offered no sign and its visibility toggle stores nothing; the regional
  // administrator's toggle is stored.
  const Case cases[] = {
      {"operator", WebLogin::Operator, false, false},
      {"regional administrator", WebLogin::Manager, false, true},
  };
  for (const Case& c : cases) {
    // Deleting the stored visibility makes each case start from "1+", as the operator's
    // expectation shows.
    OwnerExecute("DELETE FROM jvr_web_trntype_visible WHERE trntype_number BETWEEN 9811 AND 9814");
    auto dm = Connect(c.login);
    {
      // The inner scope destroys this window before a second one is built on the same list.
      auto form = Window(*dm, 9813);
      EXPECT_EQ(form->acChangeMark->isVisible(), c.signOffered) << c.name;
      form->ToggleVisible();
      EXPECT_EQ(Type(9813), c.visibilityStored ? "0+" : "1+") << c.name;
    }
    modals_.Forget();
    modals_.otherwise = jvr::test::ModalScript::Answer(1);
    // Empty rights in place of the login's own let the test trigger a sign change the login may
    // not make, so the database's refusal is what gets shown.
    auto form = Window(*dm, 9813, PointsRights{});
    form->acChangeMark->trigger();
    ASSERT_EQ(modals_.Read().size(), 1u) << c.name;
    EXPECT_EQ(modals_.Read()[0], "SQLSTATE 42501: permission denied for function jvr_utils__change_mark_of_trntype")
        << c.name;
    // Only the sign is checked, because the first part of the case may have hidden the type.
    EXPECT_EQ(Type(9813).substr(1), "+") << c.name;
    EXPECT_EQ(dm->oquTrnTypes->FieldValue("TRNTYPE_NUMBER").toInt(), 9813) << c.name;
  }
}

TEST_F(TrnTypesTest, TheEntryReadsTheListAgainAndClosesIt) {
  modals_.steps.push_back([&](QDialog& dialog) {
    auto& form = dynamic_cast<TfmTrnTypes&>(dialog);
    EXPECT_EQ(form.windowTitle().toStdString(), rstrTrnTypes);
    EXPECT_TRUE(dm_->oquTrnTypes->Locate("TRNTYPE_NUMBER", {9814}));
    form.btnExit->click();
    return dialog.result();
  });
  EXPECT_EQ(ShowTrnTypes(nullptr, *dm_), QDialog::Accepted);
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmTrnTypes"}));
  // After the dialog closes, the type list is no longer active.
  EXPECT_FALSE(dm_->oquTrnTypes->IsActive());
}

}  // namespace
}  // namespace jvr::webadmin::test

/*
 * Tests the billing inputs at three levels: the pure helpers for VAT typing, leaving the VAT field
 * and invoice prefixes; the VatEdit widget fed real key and focus events; and, on the test
 * database, the billing and change-params dialogs opened from the emitent selection window. Each
 * dialog is driven by a step in modals_ that gets the dialog and returns its result. The list Read
 * returns holds the dialog names and messages that came up, and Stored reads back the columns of
 * the emitent row.
 */
#include <functional>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/emitents/BillingInput.h"
#include "admin/web/emitents/TfrmEditBillingSettings.h"
#include "admin/web/emitents/TfrmEditEmitChangeParams.h"
#include "admin/web/emitents/TfrmEmitentSelect.h"
#include "admin/web/emitents/VatEdit.h"
#include "tests/admin/web/emitents/EmitentsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

struct TypedCase {
  char typed;
  std::optional<char> entered;
};

TEST(BillingInputs, APointACommaOrAMinusTypesTheSystemsDecimalSeparator) {
  // With ',' as the separator, a point, a comma and a minus all become ','; digits and backspace
  // pass through, and every other character gives nullopt and is dropped.
  const TypedCase cases[] = {{'.', ','},          {',', ','},          {'-', ','},
                             {'7', '7'},          {'\b', '\b'},        {'a', std::nullopt},
                             {'+', std::nullopt}, {' ', std::nullopt}, {'e', std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(VatTypedChar(c.typed, ','), c.entered) << c.typed;
  EXPECT_EQ(VatTypedChar(',', '.'), '.');
}

struct LeaveCase {
  const char* typed;
  const char* left;
};

TEST(BillingInputs, LeavingTheVatWithNoNumberOrAboveAHundredSetsZero) {
  // One comma with a value from 0 to 100 is kept; above 100 (as in "100,01"), no number, empty
  // text, two commas or a point instead of the separator all leave "0".
  const LeaveCase cases[] = {{"18", "18"}, {"18,5", "18,5"}, {"100", "100"}, {"150", "0"},  {"100,01", "0"},
                             {"abc", "0"}, {"", "0"},        {"1,2,3", "0"}, {"18.5", "0"}, {"0", "0"}};
  for (const auto& c : cases) EXPECT_EQ(VatOnLeave(c.typed, ','), c.left) << c.typed;
  EXPECT_EQ(VatValue("18,5", ','), 18.5);
  // VatText turns the stored point form into the display form using the given separator.
  EXPECT_EQ(VatText("18.5", ','), "18,5");
}

struct PrefixCase {
  const char* prefix;
  bool refused;
};

TEST(BillingInputs, APrefixHoldingACharacterAFileNameRefusesIsRefused) {
  // Only the nine characters a file name refuses are refused; a space, a point, Cyrillic letters
  // and an empty prefix are accepted.
  const PrefixCase cases[] = {{"INV-01", false}, {"Счет", false}, {"", false},    {"A/B", true},  {"A\\B", true},
                              {"A:B", true},     {"A*B", true},   {"A?B", true},  {"A\"B", true}, {"A<B", true},
                              {"A>B", true},     {"A|B", true},   {"A B", false}, {"A.B", false}};
  for (const auto& c : cases) EXPECT_EQ(PrefixHasInvalidChar(c.prefix), c.refused) << c.prefix;
}

TEST(BillingInputs, TheVatEditTypesTheSeparatorDropsLettersAndSetsZeroWhenLeft) {
  VatEdit edit;
  const QString separator(QChar(VatEdit::DecimalSeparator()));
  // The letters are dropped and the point becomes the separator, giving 18, the separator and 5.
  QTest::keyClicks(&edit, "1a8.5x");
  EXPECT_EQ(edit.text(), "18" + separator + "5");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "18" + separator);
  edit.setText("150");
  QFocusEvent out(QEvent::FocusOut);
  // Losing focus applies the leave rule, and 150 is above 100, so the text becomes "0".
  QApplication::sendEvent(&edit, &out);
  EXPECT_EQ(edit.text(), "0");
  // Shift or Ctrl alone held: nothing typed, nothing pasted.
  QTest::keyPress(&edit, Qt::Key_Control);
  // The edit is read-only while Ctrl is down and writable again after release.
  EXPECT_TRUE(edit.isReadOnly());
  QTest::keyRelease(&edit, Qt::Key_Control);
  EXPECT_FALSE(edit.isReadOnly());
}

class BillingDialog : public EmitentsWindowsDb {};

// The billing dialog refuses a prefix with a slash and stays open; letters, digits and a hyphen are
// stored with the service name escaped and the VAT as a number.
TEST_F(BillingDialog, APrefixWithASlashIsRefusedAndAValidOneStored) {
  // Resets the emitent's billing so the dialog opens with billing off and an empty VAT.
  OwnerExecute(
      "update jvr_emitent set use_billing = 0, billing_prefix = null, billing_service_name = null, "
      "billing_vat = null where emitent_id_web = 9801");
  ConnectAs(WebLogin::Admin);
  auto window = comunits::MakeForm<TfrmEmitentSelect>(nullptr, *dm_);
  const QString separator(QChar(VatEdit::DecimalSeparator()));
  modals_.steps.push_back([&](QDialog& dialog) {
    auto& form = static_cast<TfrmEditBillingSettings&>(dialog);
    EXPECT_FALSE(form.edPrefix->isEnabled());
    form.chkUseBilling->setChecked(true);
    // The prefix field is enabled only while billing is checked.
    EXPECT_TRUE(form.edPrefix->isEnabled());
    form.edPrefix->setText("INV/01");
    form.edServiceName->setText("Топливо €");
    form.edVAT->setText("18" + separator + "5");
    form.accept();
    // A prefix with a slash makes accept fail and the dialog stays open; the refusal message is
    // the second entry Read returns.
    EXPECT_NE(form.result(), QDialog::Accepted);
    form.edPrefix->setText("INV-01");
    form.accept();
    return form.result();
  });
  modals_.otherwise = jvr::test::ModalScript::Answer(QDialog::Accepted);
  window->actBillingSettingsEdit->trigger();
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"frmEditBillingSettings", vrstrPrefixInvalidChar}));
  EXPECT_EQ(Stored(kEmitentA, "use_billing, billing_prefix, billing_service_name, billing_vat"),
            "1|INV-01|Топливо \\u20AC|18.5");
  EXPECT_EQ(dm_->oqEmitentSelect->FieldValue("BILLING_PREFIX").toString(), "INV-01");
}

struct MissingVatCase {
  const char* name;
  std::function<void(TfrmEditBillingSettings&)> change;
  const char* stored;  // use_billing|prefix|VAT
};

// A missing VAT stays missing through OK, whether nothing or something else was changed; only a
// VAT typed is stored.
TEST_F(BillingDialog, AMissingVatStaysMissingUntilOneIsTyped) {
  // Every case resets the VAT to null first; only the last one types a VAT, so only it stores a
  // number.
  const MissingVatCase cases[] = {
      {"OK with no change", [](TfrmEditBillingSettings&) {}, "1|INV|<none>"},
      {"the prefix changed", [](TfrmEditBillingSettings& form) { form.edPrefix->setText("INV-2"); }, "1|INV-2|<none>"},
      {"billing switched off", [](TfrmEditBillingSettings& form) { form.chkUseBilling->setChecked(false); },
       "0|INV|<none>"},
      {"a VAT typed", [](TfrmEditBillingSettings& form) { form.edVAT->setText("7"); }, "1|INV|7"},
  };
  ConnectAs(WebLogin::Admin);
  for (const MissingVatCase& c : cases) {
    OwnerExecute(
        "update jvr_emitent set use_billing = 1, billing_prefix = 'INV', billing_service_name = null, "
        "billing_vat = null where emitent_id_web = 9801");
    // Refreshes the dataset so the window built next sees the row as just reset.
    dm_->oqEmitentSelect->Refresh();
    auto window = comunits::MakeForm<TfrmEmitentSelect>(nullptr, *dm_);
    // Clears the previous case's steps and recorded dialogs.
    modals_.Forget();
    modals_.steps.push_back([&](QDialog& dialog) {
      auto& form = static_cast<TfrmEditBillingSettings&>(dialog);
      EXPECT_EQ(form.edVAT->text(), "") << c.name;
      c.change(form);
      form.accept();
      return form.result();
    });
    window->actBillingSettingsEdit->trigger();
    EXPECT_EQ(modals_.Read(), std::vector<std::string>{"frmEditBillingSettings"}) << c.name;
    EXPECT_EQ(Stored(kEmitentA, "use_billing, billing_prefix, coalesce(billing_vat::text, '<none>')"), c.stored)
        << c.name;
  }
}

QString Repeated(const QString& text, int times) {
  QString repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// The invoice prefix (a column of 50) and the exchange address (255) take what their columns hold
// once escaped, a sign outside Windows-1251 taking six; what they took is stored whole.
TEST_F(BillingDialog, ThePrefixAndTheExchangeAddressTakeWhatTheirColumnsHold) {
  OwnerExecute(
      "update jvr_emitent set use_billing = 0, billing_prefix = null, emit_type_change = 0, emit_email = null "
      "where emitent_id_web = 9801");
  ConnectAs(WebLogin::Admin);
  auto window = comunits::MakeForm<TfrmEmitentSelect>(nullptr, *dm_);
  const QString euro = QString::fromUtf8("\u20AC");
  modals_.steps.push_back([&](QDialog& dialog) {
    auto& form = static_cast<TfrmEditBillingSettings&>(dialog);
    form.chkUseBilling->setChecked(true);
    // Each euro takes six characters once escaped, so 8 euros make 48 of the 50, and "ABCDEFG" can
    // only add "AB".
    form.edPrefix->insert(Repeated(euro, 60));
    form.edPrefix->insert("ABCDEFG");
    EXPECT_EQ(form.edPrefix->text(), Repeated(euro, 8) + "AB");
    form.accept();
    return form.result();
  });
  window->actBillingSettingsEdit->trigger();
  modals_.steps.push_back([&](QDialog& dialog) {
    auto& form = static_cast<TfrmEditEmitChangeParams&>(dialog);
    form.rgrTypeChange->SetSelected(1);
    form.ApplyTypeRules();
    form.edMail->insert(Repeated(euro, 300));
    form.edMail->insert("@test.invalid");
    // 42 euros make 252 characters, so only "@te" fits before 255.
    EXPECT_EQ(form.edMail->text(), Repeated(euro, 42) + "@te");
    form.accept();
    return form.result();
  });
  window->acEmitentEditParams->trigger();
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"frmEditBillingSettings", "frmEditEmitChangeParams"}));
  EXPECT_EQ(Stored(kEmitentA, "length(billing_prefix), length(emit_email)"), "50|255");
  EXPECT_EQ(Stored(kEmitentA, "billing_prefix"), Repeated("\\u20AC", 8).toStdString() + "AB");
  // Restores the change parameters this test set, so the row is left with no exchange type or
  // address.
  OwnerExecute("update jvr_emitent set emit_type_change = 0, emit_email = null where emitent_id_web = 9801");
}

}  // namespace
}  // namespace jvr::webadmin::test

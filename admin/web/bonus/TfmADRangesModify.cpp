/*
 * Shows the dialog for one range's borders and percent. It has three right-aligned edits that
 * accept only number-like text, filled either with zeros or with the current values through
 * SetValues. OK reads and checks all three before the dialog closes, and the accepted values are
 * kept in left_, right_ and percent_.
 */
#include "admin/web/bonus/TfmADRangesModify.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ComUnits/data/FieldValue.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/bonus/BonusRules.h"

namespace jvr::webadmin {

using comunits::Q;

namespace {

// At most ten digits, with their group separators and a sign.
constexpr int kMaxChars = 14;

QLineEdit* NumberEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // The cap fits "-1 234 567 890", which is exactly 14 characters; it applies to the percent edit
  // too.
  edit->setMaxLength(kMaxChars);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Digits, a sign, a decimal point or comma and group blanks; the value is read on OK.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(R"([-+]?[0-9 \x{00A0}]*([.,][0-9]*)?)"), edit));
  edit->setText(data::LocaleNumber("0"));
  edit->setMinimumWidth(110);
  return edit;
}

}  // namespace

TfmADRangesModify::TfmADRangesModify(QWidget* parent) : QDialog(parent) {
  setObjectName("fmADRangesModify");
  auto* layout = new QVBoxLayout(this);

  gbRanges = new QGroupBox(Q(rstrRange), this);
  gbRanges->setObjectName("gbRanges");
  auto* ranges = new QHBoxLayout(gbRanges);
  lblLeft = new QLabel(Q(rstrFrom), gbRanges);
  lblLeft->setObjectName("lblLeft");
  numedLeft = NumberEdit(gbRanges, "numedLeft");
  lblRight = new QLabel(Q(rstrTo), gbRanges);
  lblRight->setObjectName("lblRight");
  numedRight = NumberEdit(gbRanges, "numedRight");
  lblLeft->setBuddy(numedLeft);
  lblRight->setBuddy(numedRight);
  ranges->addWidget(lblLeft);
  ranges->addWidget(numedLeft, 1);
  ranges->addSpacing(8);
  ranges->addWidget(lblRight);
  ranges->addWidget(numedRight, 1);
  layout->addWidget(gbRanges);

  gbPercents = new QGroupBox(Q(rstrPercent), this);
  gbPercents->setObjectName("gbPercents");
  auto* percents = new QHBoxLayout(gbPercents);
  numedPercents = NumberEdit(gbPercents, "numedPercents");
  // The percent starts at 0 with two places, replacing the plain "0" that NumberEdit wrote.
  numedPercents->setText(data::LocaleNumber(0.0, kPercentDecimals));
  percents->addWidget(numedPercents);
  percents->addStretch(1);
  layout->addWidget(gbPercents);

  layout->addLayout(
      comunits::OkCancelRow(*this, comunits::DialogTexts().apply, comunits::DialogTexts().canceling, btnOK, btnCancel));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // The dialog keeps a fixed size, the one its contents need.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  numedLeft->setFocus();
}

void TfmADRangesModify::SetValues(std::int64_t left, std::int64_t right, double percent) {
  // As the locale writes them: the borders in digit groups ("9 999"), the percent at two places.
  numedLeft->setText(data::LocaleNumber(std::to_string(left)));
  numedRight->setText(data::LocaleNumber(std::to_string(right)));
  numedPercents->setText(data::LocaleNumber(percent, kPercentDecimals));
}

// For example, a left border typed as "1 000,6" reads as 1000.6 and rounds to 1001, while a
// percent of "2,5" stays 2.5. Unreadable text in any field shows the wrong-range box and leaves
// the dialog open. A left border above the right one is not checked here.
void TfmADRangesModify::accept() {
  const auto left = ReadTypedNumber(numedLeft->text().toStdString());
  const auto right = ReadTypedNumber(numedRight->text().toStdString());
  const auto percent = ReadTypedNumber(numedPercents->text().toStdString());
  const auto leftBorder = left ? RoundBorder(*left) : std::nullopt;
  const auto rightBorder = right ? RoundBorder(*right) : std::nullopt;
  if (!leftBorder || !rightBorder || !percent) {
    comunits::ShowErrorBox(this, rstrWrongRange);
    return;
  }
  // The stored values change only once all three fields are valid, just before QDialog::accept
  // closes the dialog.
  left_ = *leftBorder;
  right_ = *rightBorder;
  percent_ = *percent;
  QDialog::accept();
}

}  // namespace jvr::webadmin

/*
 * Edits the passwords of a list of logins in a two-column table whose login names are read-only
 * and whose passwords are editable. Each edit is checked when it happens, kept in logins_, and its
 * row is recorded in typed_. TypedPasswords then returns only the edited rows for the caller to
 * read after the dialog is accepted. filling_ marks changes made by the code itself so that
 * PasswordEdited ignores them.
 */
#include "admin/web/invitation/TfmPassEdit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

using comunits::Q;

TfmPassEdit::TfmPassEdit(QWidget* owner, std::vector<std::pair<std::string, std::string>> logins)
    : comunits::TJvrBaseForm(owner), logins_(std::move(logins)) {
  setObjectName("fmPassEdit");
  auto* layout = new QVBoxLayout(this);
  // The table has one row per login, all made before FormCreate fills them.
  grdPasswords = new QTableWidget(static_cast<int>(logins_.size()), 2, this);
  grdPasswords->setObjectName("grdPasswords");
  grdPasswords->verticalHeader()->hide();
  grdPasswords->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  grdPasswords->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grdPasswords, 1);
  auto* buttons = new comunits::ButtonRow;
  btnApply = buttons->AddButton(this, "btnApply", {}, comunits::ButtonRow::kApplyGlyph);
  btnExit = buttons->AddButton(this, "btnExit", {}, comunits::ButtonRow::kCloseGlyph);
  layout->addLayout(buttons);
  connect(grdPasswords, &QTableWidget::cellChanged, this, &TfmPassEdit::PasswordEdited);
  connect(btnApply, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  resize(420, 360);
}

void TfmPassEdit::FormCreate() {
  comunits::TJvrBaseForm::FormCreate();
  // With filling_ set, the cellChanged signals raised by setItem are ignored; otherwise every row
  // would count as typed.
  filling_ = true;
  for (int row = 0; row < static_cast<int>(logins_.size()); ++row) {
    auto* login = new QTableWidgetItem(Q(logins_[static_cast<std::size_t>(row)].first));
    // Clearing ItemIsEditable keeps login names from being edited; only column 1 takes input.
    login->setFlags(login->flags() & ~Qt::ItemIsEditable);
    grdPasswords->setItem(row, 0, login);
    grdPasswords->setItem(row, 1, new QTableWidgetItem(Q(logins_[static_cast<std::size_t>(row)].second)));
  }
  filling_ = false;
  SetTexts();
}

void TfmPassEdit::SetTexts() {
  setWindowTitle(Q(rstrSetPassword));
  grdPasswords->setHorizontalHeaderLabels({Q(rstrLogin), Q(rstrPass)});
  btnApply->setText(Q(comunits::DialogTexts().apply));
  btnExit->setText(Q(ExitCaption.empty() ? rstrExitShort : ExitCaption));
}

void TfmPassEdit::PasswordEdited(int row, int column) {
  // Changes made by the code and changes outside the password column are ignored.
  if (filling_ || column != 1) return;
  QTableWidgetItem* item = grdPasswords->item(row, column);
  // A cell without an item has nothing to read, so the edit is dropped.
  if (!item) return;
  if (item->text().trimmed().isEmpty()) {
    // Back to the password it had: a login is never told an empty one.
    filling_ = true;
    // filling_ is set around the restore so that putting the old text back does not trigger this
    // handler again.
    item->setText(Q(logins_[static_cast<std::size_t>(row)].second));
    filling_ = false;
    comunits::MessageDlgLang(vrstrPasswordCannotBeEmpty, comunits::mtWarning, comunits::kMbOK, 0, this);
    return;
  }
  // The typed text is stored untrimmed; trimming only decides whether it counts as empty.
  logins_[static_cast<std::size_t>(row)].second = item->text().toStdString();
  // TypedPasswords reads the latest value of each recorded row from logins_, so a row edited twice
  // yields its final password.
  typed_.insert(row);
}

std::vector<std::pair<std::string, std::string>> TfmPassEdit::TypedPasswords() const {
  std::vector<std::pair<std::string, std::string>> typed;
  // A row that was never edited is left out, even when its cell shows a password.
  for (const int row : typed_) typed.push_back(logins_[static_cast<std::size_t>(row)]);
  return typed;
}

}  // namespace jvr::webadmin

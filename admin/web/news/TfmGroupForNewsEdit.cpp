/*
 * A modal dialog that holds one group name in a line edit. The caller fills it with SetName, runs
 * it, and reads Name on OK; accept keeps the dialog open while the name is blank after trimming.
 */
#include "admin/web/news/TfmGroupForNewsEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/news/NewsCalls.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

}  // namespace

TfmGroupForNewsEdit::TfmGroupForNewsEdit(QWidget* owner, const QString& schema, db::Session* session, bool adding)
    : comunits::TDlgBaseForm(owner, 0, false, schema, session), adding_(adding) {
  setObjectName("fmGroupForNewsEdit");
  auto* root = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*root, this);
  auto* row = new QHBoxLayout;
  lblName = new QLabel(pnlClient);
  edName = new QLineEdit(pnlClient);
  edName->setObjectName("edName");
  edName->setMaxLength(kNewsGroupNameLength);
  lblName->setBuddy(edName);
  row->addWidget(lblName);
  row->addWidget(edName, 1);
  root->addLayout(row);
  root->addStretch(1);
  resize(440, 130);
}

void TfmGroupForNewsEdit::SetTexts() {
  comunits::TDlgBaseForm::SetTexts();
  // adding_ only chooses the caption: add or rename.
  setWindowTitle(Q(adding_ ? vrstrAddGroupCaption : vrstrUpdGroupCaption));
  lblName->setText(Q(rstrName) + ":");
  OkBtn->setText(Q(comunits::DialogTexts().ok));
  CancelBtn->setText(Q(comunits::DialogTexts().cancel));
}

void TfmGroupForNewsEdit::SetName(const std::string& name) { edName->setText(Q(name)); }

// The name is returned untrimmed; StoredText is used only for the check in accept.
std::string TfmGroupForNewsEdit::Name() const { return edName->text().toStdString(); }

void TfmGroupForNewsEdit::accept() {
  // StoredText cuts blanks and control characters from both ends, so a name of "   " counts as
  // empty and is refused.
  if (StoredText(Name()).empty()) {
    comunits::ShowErrorBox(this, vrstrGroupNameIsEmpty);
    edName->setFocus();
    return;
  }
  comunits::TDlgBaseForm::accept();
}

}  // namespace jvr::webadmin

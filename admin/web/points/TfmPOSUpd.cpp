/*
 * Builds the point-editing dialog: three read-only number fields on one row, an editable name and
 * address, and two mark check boxes. SetPoint fills the widgets and keeps the whole row in point_.
 * Point copies that row and overlays only the edited name, address and marks, so the id and
 * numbers pass through unchanged. accept writes the result with UpdatePos inside Guard and closes
 * only when the write did not fail.
 */
#include "admin/web/points/TfmPOSUpd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

}  // namespace

TfmPOSUpd::TfmPOSUpd(QWidget* owner, const QString& schema, db::Session* session)
    : comunits::TDlgBaseForm(owner, 0, false, schema, session) {
  setObjectName("fmPOSUpd");
  auto* grid = new QGridLayout(pnlClient);
  comunits::SetWindowMargins(*grid, this);
  const auto label = [this](const char* name) {
    auto* made = new QLabel(pnlClient);
    made->setObjectName(name);
    return made;
  };
  const auto edit = [this](const char* name, bool readOnly) {
    auto* made = new QLineEdit(pnlClient);
    made->setObjectName(name);
    made->setReadOnly(readOnly);
    // Read-only fields take focus only by mouse, so Tab skips them. Only the editable fields get
    // the kPosTextLength limit.
    if (readOnly)
      made->setFocusPolicy(Qt::ClickFocus);
    else
      made->setMaxLength(kPosTextLength);
    return made;
  };
  lbEmitent = label("lbEmitent");
  edEmitent = edit("edEmitent", true);
  lbBranch = label("lbBranch");
  edBranch = edit("edBranch", true);
  lbPOSNumber = label("lbPOSNumber");
  edPOSNumber = edit("edPOSNumber", true);
  lbName = label("lbName");
  edName = edit("edName", false);
  lbAddress = label("lbAddress");
  edAddress = edit("edAddress", false);
  cbVisible = new QCheckBox(pnlClient);
  cbVisible->setObjectName("cbVisible");
  cbUpdate = new QCheckBox(pnlClient);
  cbUpdate->setObjectName("cbUpdate");
  auto* numbers = new QHBoxLayout;
  // Captions keep their natural width, and each value has stretch 1, so the three numbers share
  // the row's spare width equally.
  for (auto [caption, value] : {std::pair{lbEmitent, edEmitent}, {lbBranch, edBranch}, {lbPOSNumber, edPOSNumber}}) {
    numbers->addWidget(caption);
    numbers->addWidget(value, 1);
  }
  grid->addLayout(numbers, 0, 0, 1, 2);
  grid->addWidget(lbName, 1, 0);
  grid->addWidget(edName, 1, 1);
  grid->addWidget(lbAddress, 2, 0);
  grid->addWidget(edAddress, 2, 1);
  grid->addWidget(cbVisible, 3, 0, 1, 2);
  grid->addWidget(cbUpdate, 4, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  // Row 5 is empty; stretching it keeps the fields at the top when the dialog is taller.
  grid->setRowStretch(5, 1);
  setMinimumWidth(520);
  resize(600, 260);
}

void TfmPOSUpd::SetTexts() {
  comunits::TDlgBaseForm::SetTexts();
  setWindowTitle(Q(rstrChangePOS));
  lbEmitent->setText(Q(rstrEmitent));
  lbBranch->setText(Q(rstrBranch));
  lbPOSNumber->setText(Q(rstrPOSNumber));
  lbName->setText(Q(rstrName));
  lbAddress->setText(Q(rstrAddress));
  cbVisible->setText(Q(rstrVisibility));
  cbUpdate->setText(Q(rstrUpdateNameAndAddressFromYD));
  OkBtn->setText(Q(comunits::DialogTexts().apply));
  CancelBtn->setText(Q(comunits::DialogTexts().cancel));
}

void TfmPOSUpd::SetPoint(const PosRow& point) {
  point_ = point;
  edEmitent->setText(Q(point.emitentNumber));
  edBranch->setText(Q(point.filialNumber));
  edPOSNumber->setText(Q(point.posNumber));
  edName->setText(Q(point.name));
  edAddress->setText(Q(point.address));
  // Any flag value other than 1 shows unchecked, and Point then writes it back as 0.
  cbVisible->setChecked(point.visible == 1);
  cbUpdate->setChecked(point.update == 1);
}

PosRow TfmPOSUpd::Point() const {
  // Starting from point_ carries posWebId and the three numbers over. Before SetPoint they are the
  // PosRow defaults.
  PosRow point = point_;
  point.name = edName->text().toStdString();
  point.address = edAddress->text().toStdString();
  point.visible = cbVisible->isChecked() ? 1 : 0;
  point.update = cbUpdate->isChecked() ? 1 : 0;
  return point;
}

void TfmPOSUpd::accept() {
  db::Session* session = GetSession();
  // Without a session the dialog neither writes nor closes.
  if (!session) return;
  // If UpdatePos throws, for example on a refusal, Guard reports it and the base accept is
  // skipped, so the typed values stay in place.
  if (comunits::Guard(this, [&] { UpdatePos(*session, Point()); })) comunits::TDlgBaseForm::accept();
}

}  // namespace jvr::webadmin

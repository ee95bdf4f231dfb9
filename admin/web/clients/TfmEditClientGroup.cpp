/*
 * Builds the group-edit dialog and turns its boxes into a GroupChange. The state combo and the
 * description memo are enabled only while their plain check boxes are ticked, and only then do
 * they enter the change. The rights, e-mail and test-client boxes have three states: greyed leaves
 * the property as it is, while ticked or cleared sets it true or false. accept refuses to close
 * while the resulting change is empty.
 */
#include "admin/web/clients/TfmEditClientGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/clients/ClientForms.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// Starts greyed, so by default a box sets nothing.
QCheckBox* TriState(QWidget* parent, const char* name) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(name);
  box->setTristate(true);
  box->setCheckState(Qt::PartiallyChecked);
  return box;
}

// Maps the three states: greyed gives no value, checked gives true, unchecked gives false.
std::optional<bool> Chosen(const QCheckBox* box) {
  if (box->checkState() == Qt::PartiallyChecked) return std::nullopt;
  return box->checkState() == Qt::Checked;
}

}  // namespace

TfmEditClientGroup::TfmEditClientGroup(QWidget* owner) : comunits::TfmMainJVR(owner) {
  setObjectName("fmEditClientGroup");
  sbMain->hide();
  auto* root = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*root, this);
  auto* grid = new QGridLayout;
  root->addLayout(grid);
  chkState = new QCheckBox(pnlClient);
  chkState->setObjectName("chkState");
  cbState = new QComboBox(pnlClient);
  cbState->setObjectName("cbState");
  // Five empty entries are added here and named by SetTexts, which sets each text by its position.
  for (int i = 0; i < 5; ++i) cbState->addItem(QString());
  cbState->setCurrentIndex(0);
  // Disabled until chkState is ticked (connected below). Index 0 is what Change stores if the box
  // is ticked and no other entry is chosen.
  cbState->setEnabled(false);
  chkDescription = new QCheckBox(pnlClient);
  chkDescription->setObjectName("chkDescription");
  memDescr = MakeDescriptionMemo(pnlClient, "memDescr");
  memDescr->setEnabled(false);
  memDescr->setMinimumWidth(340);
  grid->addWidget(chkState, 0, 0);
  grid->addWidget(cbState, 0, 1);
  grid->addWidget(chkDescription, 1, 0, Qt::AlignTop);
  grid->addWidget(memDescr, 1, 1);
  // These connections only drive enabling. Change reads the check state itself, so a value chosen
  // and then unticked is ignored.
  connect(chkState, &QCheckBox::toggled, cbState, &QWidget::setEnabled);
  connect(chkDescription, &QCheckBox::toggled, memDescr, &QWidget::setEnabled);

  chkDRRequest = TriState(pnlClient, "chkDRRequest");
  chkDDRequest = TriState(pnlClient, "chkDDRequest");
  chkChOnlParamsRequest = TriState(pnlClient, "chkChOnlParamsRequest");
  chkOILRequest = TriState(pnlClient, "chkOILRequest");
  chkAllowChangeHolder = TriState(pnlClient, "chkAllowChangeHolder");
  chkAllowLostCard = TriState(pnlClient, "chkAllowLostCard");
  chkUpdateEmail = TriState(pnlClient, "chkUpdateEmail");
  chkTestClient = TriState(pnlClient, "chkTestClient");
  // This order is the index order of GroupChange::rights; reordering it moves a box onto another
  // right.
  rightBoxes_ = {chkDRRequest,  chkDDRequest,         chkChOnlParamsRequest,
                 chkOILRequest, chkAllowChangeHolder, chkAllowLostCard};
  for (QCheckBox* box : rightBoxes_) root->addWidget(box);
  root->addWidget(chkUpdateEmail);
  root->addWidget(chkTestClient);
  root->addStretch(1);
  root->addLayout(comunits::OkCancelRow(*this, comunits::DialogTexts().ok, comunits::DialogTexts().cancel, btnOK,
                                        btnCancel, false));
  SetTexts();
}

void TfmEditClientGroup::SetTexts() {
  setWindowTitle(Q(vrstrEditClientGroup));
  chkState->setText(Q(rstrState));
  chkDescription->setText(Q(rstrDescription));
  // The order of these texts must match the positions StateOfPosition maps, 0 through 4.
  const std::string* states[] = {&rstrCreated, &rstrInvited, &rstrNotSubsc, &rstrSubscribe, &rstrBlocked};
  for (int i = 0; i < 5; ++i) cbState->setItemText(i, Q(*states[i]));
  chkDRRequest->setText(Q(rstrAllowCreateDR));
  chkDDRequest->setText(Q(vrstrDDRequest));
  chkChOnlParamsRequest->setText(Q(vrstrAllowChOnlParams));
  chkOILRequest->setText(Q(rstrAllowCreateOIL));
  chkAllowChangeHolder->setText(Q(vrstrChangeHolderEnabled));
  chkAllowLostCard->setText(Q(vrstrLostCardEnabled));
  chkUpdateEmail->setText(Q(vrstrUpdateEmail));
  chkTestClient->setText(Q(rstrTestClient));
  btnOK->setText(Q(comunits::DialogTexts().ok));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
}

GroupChange TfmEditClientGroup::Change() const {
  GroupChange change;
  if (chkState->isChecked()) change.state = StateOfPosition(cbState->currentIndex());
  // Unticked means the description is left alone; ticked passes the memo text through
  // DescriptionToStore with an empty first argument.
  if (chkDescription->isChecked()) change.description = DescriptionToStore({}, memDescr->toPlainText().toStdString());
  // Each greyed box leaves its slot in rights empty.
  for (std::size_t i = 0; i < rightBoxes_.size(); ++i) change.rights[i] = Chosen(rightBoxes_[i]);
  change.updateEmail = Chosen(chkUpdateEmail);
  change.testClient = Chosen(chkTestClient);
  return change;
}

void TfmEditClientGroup::accept() {
  // Change is rebuilt from the widgets on each OK press; when it holds nothing chosen, the dialog
  // warns and stays open.
  if (Change().Empty()) {
    (void)comunits::MessageDlgLang(vrstrNotSelectedProperty, comunits::mtWarning, comunits::kMbOK, 0, this);
    return;
  }
  comunits::TfmMainJVR::accept();
}

}  // namespace jvr::webadmin

/*
 * Builds the edit-dialog window. The constructor lays out a client area above a button panel,
 * wires OkBtn to accept and CancelBtn to reject, and stores the requested mode and keep flag.
 * RunCreateHooks, which MakeForm runs after construction, applies those two values once the base
 * class's creation steps are done. FormCreate hides the navigation actions and reads the gap.
 * FormShow then centres both buttons around the panel's middle unless they are kept, while
 * SetMode(1) leaves OkBtn alone as a close button.
 */
#include "ComUnits/forms/DlgBaseForm.h"

#include <cmath>

#include <QAction>
#include <QFrame>
#include <QLayout>
#include <QPushButton>

#include "ComUnits/forms/ButtonPanel.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/texts/ComResources.h"
#include "ComUnits/widgets/ButtonRow.h"

namespace jvr::comunits {

TDlgBaseForm::TDlgBaseForm(QWidget* owner, std::uint8_t Mode, bool KeepButtons, const QString& schema,
                           db::Session* session)
    : TBaseForm(owner, schema, session), requestedMode_(Mode), requestedKeep_(KeepButtons) {
  setObjectName("DlgBaseForm");
  Panel1 = new ButtonPanel(this);
  pnlClient = LayOutClientAbove(this, Panel1);
  BaseBevelDlg = MakeBaseBevel(Panel1);
  // The bevel is a 2-pixel line far wider than any panel, so it spans the panel's top edge
  // whatever the window's width.
  BaseBevelDlg->setGeometry(0, 0, 4000, 2);
  OkBtn = Panel1->AddButton("OkBtn", comres::kApply, 0);
  CancelBtn = Panel1->AddButton("CancelBtn", comres::kCancel, 0);
  ButtonPanel::SetAnchorRight(OkBtn, 215);
  ButtonPanel::SetAnchorRight(CancelBtn, 110);
  OkBtn->setDefault(true);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TDlgBaseForm::RunCreateHooks() {
  TBaseForm::RunCreateHooks();
  // The flag is set before SetMode because mode 1 forces it to true; in the other order a false
  // request would undo the view-only layout.
  keepButtons_ = requestedKeep_;
  SetMode(requestedMode_);
}

void TDlgBaseForm::LoadGlyphs() {
  TBaseForm::LoadGlyphs();
  if (!OkBtn->property("action").isValid()) OkBtn->setIcon(GlyphIcon(ButtonRow::kApplyGlyph));
  if (!CancelBtn->property("action").isValid()) CancelBtn->setIcon(GlyphIcon(ButtonRow::kCancelGlyph));
}

void TDlgBaseForm::FormCreate() {
  TBaseForm::FormCreate();
  for (QAction* item : {N1, pFirst1, pLast1, pNext1, pPrev1, pRefresh1}) {
    item->setProperty("shown", false);
    item->setVisible(false);
  }
  for (QAction* action : {pFirst, pPrev, pNext, pLast, pRefresh}) action->setVisible(false);
  // Read here and not in the constructor, because only after construction does GetButtonsGap reach
  // a descendant's override.
  gap_ = GetButtonsGap();
}

void TDlgBaseForm::SetMode(std::uint8_t Mode) {
  mode_ = Mode;
  if (Mode != 1) return;
  keepButtons_ = true;
  CancelBtn->hide();
  if (layout()) layout()->activate();  // the panel takes the window's width before it is first shown
  const int panel = Panel1->width();
  // For example, with OkBtn 100 wide, a panel of 250 or narrower centres it at x = (250 - 100) / 2
  // = 75; a wider panel places it by SetAnchorRight with its width plus 10.
  if (OkBtn->width() * 2.5 >= panel) {
    OkBtn->move(static_cast<int>(std::lround((panel - OkBtn->width()) / 2.0)), OkBtn->y());
    ButtonPanel::SetAnchorRight(OkBtn, -1);
  } else {
    ButtonPanel::SetAnchorRight(OkBtn, OkBtn->width() + 10);
  }
  OkBtn->show();
  OkBtn->setText(comres::kExit);
  if (!OkBtn->property("action").isValid()) OkBtn->setIcon(GlyphIcon(ButtonRow::kCloseGlyph));
}

void TDlgBaseForm::FormShow() {
  TBaseForm::FormShow();
  if (keepButtons_) return;
  const int width = Panel1->width();
  // With a panel 400 wide and a gap of 40, a = 180 and b = 220, so OkBtn ends at 180 and CancelBtn
  // starts at 220.
  const int a = static_cast<int>(std::lround(width / 2.0 - gap_ / 2.0));
  const int b = static_cast<int>(std::lround(width / 2.0 + gap_ / 2.0));
  // Only when both buttons fit inside the panel; otherwise they stay where they were placed.
  if (a - OkBtn->width() > 0 && b + CancelBtn->width() < width) {
    ButtonPanel::SetAnchorRight(OkBtn, -1);
    ButtonPanel::SetAnchorRight(CancelBtn, -1);
    OkBtn->move(a - OkBtn->width(), OkBtn->y());
    CancelBtn->move(b, CancelBtn->y());
  }
}

}  // namespace jvr::comunits

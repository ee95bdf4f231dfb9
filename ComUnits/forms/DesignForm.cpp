/*
 * Builds the dialog form with a client area above a 41-pixel button panel: a sunken top line, then
 * a row with OK and Cancel wired to accept and reject. The create hooks then give the buttons
 * their captions and glyphs in LoadGlyphs. In SetTexts they mark the panel's parts as excluded
 * from translation after the inherited texts are set.
 */
#include "ComUnits/forms/DesignForm.h"

#include <QFrame>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ComUnits/forms/ButtonPanel.h"
#include "ComUnits/forms/Glyphs.h"
#include "ComUnits/texts/ComResources.h"
#include "ComUnits/widgets/ButtonRow.h"

namespace jvr::comunits {

TDesignForm::TDesignForm(QWidget* parent) : TComBaseForm(parent) {
  setObjectName("DesignForm");
  pnlButtons = new QWidget(this);
  pnlButtons->setObjectName("pnlButtons");
  // The fixed height matches ButtonPanel's 41 pixels; LayOutClientAbove gives the rest of the form
  // to the client area.
  pnlButtons->setFixedHeight(41);
  pnlClient = LayOutClientAbove(this, pnlButtons);
  auto* panel = new QVBoxLayout(pnlButtons);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->setSpacing(0);
  BaseBevelDlg = MakeBaseBevel(pnlButtons);
  panel->addWidget(BaseBevelDlg);
  // The row keeps the style's distance from the window's sides; the panel's height centres it: the
  // design's 41-pixel panel, the bottom exception to the window margin (ButtonPanel.h).
  auto* row = new ButtonRow;
  const int edge = style()->pixelMetric(QStyle::PM_LayoutRightMargin);
  row->setContentsMargins(edge, 0, edge, 0);
  OkBtn = row->AddButton(pnlButtons, "OkBtn", comres::kApply);
  OkBtn->setDefault(true);
  CancelBtn = row->AddButton(pnlButtons, "CancelBtn", comres::kCancel);
  // Stretch 1 lets the row take the panel's height below the bevel, which centres the buttons
  // vertically.
  panel->addLayout(row, 1);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TDesignForm::LoadGlyphs() {
  TComBaseForm::LoadGlyphs();
  // Runs after the inherited glyph hook, so these defaults overwrite anything set there for these
  // two buttons.
  SetButtonDefaults(OkBtn, comres::kApply, 51);
  SetButtonDefaults(CancelBtn, comres::kCancel, 52);
}

void TDesignForm::SetTexts() {
  TComBaseForm::SetTexts();
  // These exclusions are recorded only while translation is on, and they follow the inherited
  // SetTexts as the header requires.
  ExcludeFromLang(pnlButtons);
  ExcludeFromLang(BaseBevelDlg);
  ExcludeFromLang(OkBtn);
  ExcludeFromLang(CancelBtn);
}

void TDesignForm::SetButtonDefaults(QPushButton* Button, const QString& Caption, int ResId) {
  // A null button, or one carrying an "action" property, keeps its own look untouched.
  if (!Button || Button->property("action").isValid()) return;
  // An empty caption keeps the button's current text and only adds the glyph.
  SetButtonGlyph(Button, Caption.isEmpty() ? Button->text() : Caption, ResId);
}

void TDesignForm::SetButtonGlyph(QPushButton* Button, const QString& Caption, int ResId) {
  Button->setIcon(FrameworkGlyph(ResId));
  Button->setText(Caption);
}

}  // namespace jvr::comunits

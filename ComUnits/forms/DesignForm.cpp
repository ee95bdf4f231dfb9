#include "ComUnits/forms/DesignForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/forms/ButtonPanel.h"
#include "ComUnits/forms/Glyphs.h"
#include "ComUnits/texts/ComResources.h"

namespace jvr::comunits {

TDesignForm::TDesignForm(QWidget* parent) : TComBaseForm(parent) {
  setObjectName("DesignForm");
  pnlButtons = new QWidget(this);
  pnlButtons->setObjectName("pnlButtons");
  pnlButtons->setFixedHeight(41);
  pnlClient = LayOutClientAbove(this, pnlButtons);
  auto* panel = new QVBoxLayout(pnlButtons);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->setSpacing(0);
  BaseBevelDlg = MakeBaseBevel(pnlButtons);
  panel->addWidget(BaseBevelDlg);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(6, 4, 6, 4);
  row->addStretch();
  OkBtn = new QPushButton(comres::kApply, pnlButtons);
  OkBtn->setObjectName("OkBtn");
  OkBtn->setFixedSize(100, 30);
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton(comres::kCancel, pnlButtons);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setFixedSize(100, 30);
  row->addWidget(OkBtn);
  row->addWidget(CancelBtn);
  panel->addLayout(row);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TDesignForm::LoadGlyphs() {
  TComBaseForm::LoadGlyphs();
  SetButtonDefaults(OkBtn, comres::kApply, 51);
  SetButtonDefaults(CancelBtn, comres::kCancel, 52);
}

void TDesignForm::SetTexts() {
  TComBaseForm::SetTexts();
  ExcludeFromLang(pnlButtons);
  ExcludeFromLang(BaseBevelDlg);
  ExcludeFromLang(OkBtn);
  ExcludeFromLang(CancelBtn);
}

void TDesignForm::SetButtonDefaults(QPushButton* Button, const QString& Caption, int ResId) {
  if (!Button || Button->property("action").isValid()) return;
  SetButtonGlyph(Button, Caption.isEmpty() ? Button->text() : Caption, ResId);
}

void TDesignForm::SetButtonGlyph(QPushButton* Button, const QString& Caption, int ResId) {
  Button->setIcon(FrameworkGlyph(ResId));
  Button->setText(Caption);
}

}  // namespace jvr::comunits

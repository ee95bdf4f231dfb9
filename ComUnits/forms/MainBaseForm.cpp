/*
 * The list window of the programs: a client area above a button panel that holds one close button,
 * which accepts the dialog. LoadGlyphs and SetTexts extend the base steps for that button, and
 * RefreshData runs the main query again.
 */
#include "ComUnits/forms/MainBaseForm.h"

#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/ButtonPanel.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/texts/ComResources.h"
#include "ComUnits/widgets/ButtonRow.h"

namespace jvr::comunits {

TMainBaseForm::TMainBaseForm(QWidget* owner, const QString& schema, db::Session* session, const QString& mode)
    : TBaseForm(owner, schema, session, mode) {
  setObjectName("MainBaseForm");
  OraQuery1->SetSql("SELECT * FROM &shema.V_TARIFF\n&ORDER &FIELD");
  Panel1 = new ButtonPanel(this);
  pnlClient = LayOutClientAbove(this, Panel1);
  // The caption given here is replaced by comres::kExit in SetTexts.
  OkBtn = Panel1->AddButton("OkBtn", "Закрыть", 0);
  ButtonPanel::SetAnchorRight(OkBtn, 110);
  connect(OkBtn, &QPushButton::clicked, this, &TMainBaseForm::OkBtnClick);
}

void TMainBaseForm::LoadGlyphs() {
  TBaseForm::LoadGlyphs();
  // The glyph is set unconditionally, unlike the dialog form, which first checks whether the
  // button has an action.
  OkBtn->setIcon(GlyphIcon(ButtonRow::kCloseGlyph));
}

void TMainBaseForm::SetTexts() {
  TBaseForm::SetTexts();
  OkBtn->setText(comres::kExit);
  ExcludeSelfFromLang();
  ExcludeFromLang(Panel1);
  ExcludeFromLang(OkBtn);
}

void TMainBaseForm::OkBtnClick() { accept(); }

void TMainBaseForm::RefreshData() { RefreshDataSet(MainQuery()); }

}  // namespace jvr::comunits

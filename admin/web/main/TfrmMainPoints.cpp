// The main window's actions opening the service points and transaction types.
#include <string>

#include "admin/web/DmMain.h"
#include "admin/web/help/HelpWindows.h"
#include "admin/web/main/TfrmMain.h"
#include "admin/web/points/PointsWindows.h"

namespace jvr::webadmin {

void TfrmMain::OnPOSes() { (void)ShowPOSes(this, dm_); }

void TfrmMain::OnTrnTypes() { (void)ShowTrnTypes(this, dm_); }

void TfrmMain::OnTrnTypeGroups() {
  // The portal uses the groups while the parameter's whole-number value is 1.
  const bool used = dm_.GetConfigInt("USE_TRNTYPE_GROUP").value_or(0) == 1;
  bool useGroups = used;
  const PhraseTranslator translate = [this](QWidget* owner, int phraseType, int phraseId) {
    ShowPhraseTranslate(owner, dm_, static_cast<PhraseType>(phraseType), phraseId);
  };
  (void)ShowTransactionGroups(this, dm_, useGroups, translate);
  // Stored only when changed: closing the window writes nothing.
  if (useGroups != used) dm_.SetConfigParam("USE_TRNTYPE_GROUP", useGroups ? "1" : "0");
}

}  // namespace jvr::webadmin

#pragma once

#include "admin/web/help/PhraseType.h"
#include "admin/web/help/TfmWebList.h"

class QToolBar;

namespace jvr::comunits {
class DBGrid;
class DBNavigator;
}  // namespace jvr::comunits

namespace jvr::webadmin {

// "Перевод фраз web-интерфейса": one phrase in every web language, an empty translation where it
// has none; editing a row writes the translation of that language alone.
class TfrmPhraseTranslate : public TfmWebList {
  Q_OBJECT
 public:
  TfrmPhraseTranslate(QWidget* owner, const QString& schema, db::Session* session, PhraseType type, int phraseId);

  void FormShow() override;
  void SetTexts() override;
  // Opens the list of the phrase's translations.
  void OpenList();
  // Asks for the current language's translation and stores it; the list comes back at that language.
  void EditTranslation();
  void UpdateActions();

  QToolBar* tbTranslations;
  comunits::DBNavigator* dbnTranslations;
  QAction* acEditTranslation;
  comunits::DBGrid* dbgTranslations;

 private:
  PhraseType type_;
  int phraseId_;

  void SetColumns();
};

}  // namespace jvr::webadmin

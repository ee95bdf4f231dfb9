// The main window's texts and its two language menus: the program's and the portal's.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

#include "ComUnits/Languages.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/main/ClientList.h"
#include "admin/web/main/MainPanels.h"
#include "admin/web/main/TfrmMain.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

}  // namespace

// Sets every caption of the main window from the texts of the current language. The title gets the
// version in parentheses only when Version is non-empty; for example, Version "2.4" gives "<main
// caption> (<version word> 2.4)". After the captions, it marks the current program language,
// reopens the client list, reapplies the columns and fills the status bar.
void TfrmMain::ApplyTexts() {
  ExitCaption = rstrExitShort;
  QString caption = Q(rstrMainCaption);
  if (!Version.empty()) caption += Q(" (" + vrstrVersion + " " + Version + ")");
  setWindowTitle(caption);
  // ApplyTexts calls setTitle on miTrnReport, miBonusRanges and miNews, so those submenus must
  // already exist when it runs.
  miConnection->setTitle(Q(rstrConnection));
  miSettings->setTitle(Q(rstrSettings));
  miTrnReport->setTitle(Q(vrstrTransactionsRepSettings));
  miLanguageSelect->setTitle(Q(rstrLangs));
  miLang_RU->setText(Q(vrstrmiLangRU));
  miWebLanguage->setTitle(Q(rstrWebLangs));
  miObjects->setTitle(Q(rstrObjects));
  miBonusRanges->setTitle(Q(rstrBonusRanges));
  miNews->setTitle(Q(vrstrManageNews));
  miHelp->setTitle(Q(rstrHelp));
  SetCaption(actReconnect, rstrReconnect, rstrDoRelogin);
  SetCaption(actChangeScheme, rstrChangeScheme);
  SetCaption(actExit, ExitCaption);
  SetCaption(actRegisterServices, vrstrRegisterServices, vrstrRehisterServicesHint);
  SetCaption(actAbout, rstrAbout);
  // The captions of the window actions come from their rows' texts, so adding a row to
  // WindowActions needs no line here.
  ApplyWindowActionTexts();
  SetCaption(acSelectAll, rstrCheckAll);
  SetCaption(acSelectNone, rstrUnCheckAll);
  SetCaption(acInvertSelection, rstrInvertCheck);
  SetCaption(actShowLogins, rstrLogins, rstrShowLogins);
  SetCaption(actShowJournal, rstrVisitedLogs, rstrhowJournal);
  SetCaption(actShowDescribes, rstrClientDescribes);
  SetCaption(actHideDetail, rstrHideDetail);
  SetCaption(acFind, rstrFind);
  SetCaption(acSort, rstrSort);
  SetCaption(acFilter, rstrFilter);
  SetCaption(acReport, rstrReport);
  btnSelectEmitent->setText(Q(vrstrSelectEmitent));
  // Item texts are given in item order, so each text keeps the position of its item.
  rgSrc->SetTexts(Q(rstrSrc), {Q(rstrYD), Q(rstrLC), Q(rstrYDandLC)});
  rgClientsType->SetTexts(Q(rstrClientsType), {Q(rstrFirms), Q(rstrPrivate), Q(comunits::DialogTexts().all)});
  SetNavigatorHints(*dbnClients);
  (void)CheckLanguage(dm_.LanguageId);
  ReopenClients(true);
  ApplyColumns();
  // The status bar is filled only once StartupDone is set and the module is connected.
  if (StartupDone && dm_.Connected()) FillStatusBar();
}

// Refills the program's language menu, then checks the entry of the language now in use.
void TfrmMain::BuildLanguageMenu() {
  RefillLanguageMenu();
  (void)CheckLanguage(dm_.LanguageId);
}

// Switches the program's language: it marks the menu entry, returns when the id equals
// dm_.LanguageId, stores the id, and goes on only if the id is among the translator's languages.
// It then reloads the translator, refreshes the database-side language while connected, resets
// every caption, and forces the detail to be read again.
void TfrmMain::SelectLanguage(int languageId) {
  (void)CheckLanguage(languageId);
  if (languageId == dm_.LanguageId) return;
  dm_.LanguageId = languageId;
  bool known = false;
  for (const comunits::TLangRecord& language : comunits::Translator().Languages) {
    // known stays true once any language matches, so a duplicate id changes nothing.
    known = known || language.LangId == languageId;
  }
  if (!known) return;
  // Every text goes back to its built-in one first, then the chosen file is read.
  comunits::Translator().SelectLanguage(languageId);
  // The portal's language menu and the data sets' language both come from the database, so they
  // are touched only while connected.
  if (dm_.Connected()) {
    BuildWebLanguageMenu();
    dm_.ApplyLanguageToDataSets();
  }
  ApplyTexts();
  // The detail is read again in the new language (the journal's operations and comments).
  detailClient_ = QVariant();
  RefreshDetail();
  UpdateActions();
}

// Rebuilds the portal-language menu from qryLanguages_, opened with the program's language id.
// Each row becomes a checkable entry whose data is the WebLanguageTag of its LNG_ID. The row with
// IS_CURRENT = 1 is checked and its tag is kept in webLanguageTag_. Without a connection, the menu
// is left as it was.
void TfrmMain::BuildWebLanguageMenu() {
  if (!dm_.Connected()) return;
  data::DataSet& languages = *qryLanguages_;
  languages.Close();
  languages.SetParam("p_lang_id", std::int64_t{dm_.LanguageId});
  languages.Open();
  miWebLanguage->clear();
  // The group is found by its object name, so each rebuild reuses the group made on the first
  // build.
  auto* group = miWebLanguage->findChild<QActionGroup*>("agWebLanguage");
  if (!group) {
    group = new QActionGroup(miWebLanguage);
    group->setObjectName("agWebLanguage");
    // No item is checked while the portal's language is none of them.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  }
  // Stays 0 when no row has IS_CURRENT = 1.
  webLanguageTag_ = 0;
  for (int row = 0; row < languages.RecordCount(); ++row) {
    QAction* entry =
        miWebLanguage->addAction(languages.Value(row, languages.FieldIndex("LNG_LANG_NAME_ANSI")).toString());
    entry->setCheckable(true);
    entry->setActionGroup(group);
    entry->setData(WebLanguageTag(languages.Value(row, languages.FieldIndex("LNG_ID")).toInt()));
    const bool current = languages.Value(row, languages.FieldIndex("IS_CURRENT")).toInt() == 1;
    entry->setChecked(current);
    if (current) webLanguageTag_ = entry->data().toInt();
  }
  languages.Close();
}

// Switches the portal's language to the one behind `tag`. A click on a checkable entry has already
// moved the check, so the marks are first put back on webLanguageTag_. The method returns when the
// tag maps to no language. Otherwise CHANGE_CURRENT_LANG runs in a unit of work of its own, and
// only after the commit is the new tag kept and checked.
void TfrmMain::SelectWebLanguage(int tag) {
  const auto showChecked = [this](int checkedTag) {
    for (QAction* entry : miWebLanguage->actions()) entry->setChecked(entry->data().toInt() == checkedTag);
  };
  // Until the database has taken the new language, the menu shows the one before.
  showChecked(webLanguageTag_);
  const std::optional<int> language = WebLanguageOfTag(tag);
  if (!language) return;
  db::Session& session = dm_.Session();
  {
    // If Call throws, Commit is not reached, and the exception leaves the method before
    // webLanguageTag_ or the check marks change.
    db::UnitOfWork unit(session);
    (void)session.Call("JVR_UTILS.CHANGE_CURRENT_LANG", {{"P_ID_LANG", std::int64_t{*language}}});
    unit.Commit();
  }
  webLanguageTag_ = tag;
  showChecked(tag);
}

}  // namespace jvr::webadmin

// JVRAdmin's news and subscriber-group windows over the demo news of the private web database.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/news/TfmEditGroupForNews.h"
#include "admin/web/news/TfmGroupForNewsEdit.h"
#include "admin/web/news/TfmNewsEdit.h"
#include "admin/web/news/TfmSelectGroupForNews.h"
#include "admin/web/news/TfmSubscriberSelect.h"
#include "admin/web/news/TfrmNews.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

// Seeds the demo clients and only the news rows of the windows' demo data. On a data module
// connected as the administrator, with the demo emitent current, it shoots the news list with its
// edit, add, blank-headline and delete dialogs, the group binding of one news item, the subscriber
// groups with their edit and delete dialogs, and a group's members on both tabs.
constexpr const char* kProgram = "JVRAdmin";
// The demo news item bound to both demo groups, and the group of legal entities with two clients.
constexpr int kDemoNews = 9701;
constexpr int kDemoGroup = 9702;
constexpr int kDemoEmitent = 9701;

const AddStop webNews("webNews", [](Shooter& s) {
  {
    // The demo clients, and the news part of the windows' demo data: the stop needs no other rows.
    auto owner = test::OpenTestSession(test::Side::Web);
    owner->ExecuteScript(test::ReadFile(std::string(JVR_SOURCE_DIR "/db/web/seed/010_webadmin_demo.sql")));
    const std::string windows =
        test::ReadFile(std::string(JVR_SOURCE_DIR "/db/web/seed/020_webadmin_windows_demo.sql"));
    const std::size_t begin = windows.find("INSERT INTO jvr_web_news ");
    // The search for the last news statement starts at begin; if begin is npos, find from npos
    // also yields npos, so the check below still catches it.
    const std::size_t last = windows.find("INSERT INTO jvr_web_news_group_client", begin);
    // The cut runs through that statement's semicolon, since end + 1 - begin includes the ';'
    // itself.
    const std::size_t end = windows.find(';', last);
    if (begin == std::string::npos || last == std::string::npos || end == std::string::npos) {
      throw std::runtime_error("the demo data holds no news");
    }
    owner->ExecuteScript(windows.substr(begin, end + 1 - begin));
    // New rows are numbered after the demo rows.
    owner->ExecuteScript(
        "SELECT setval(pg_get_serial_sequence('jvr_web_news', 'news_id'), max(news_id)) FROM jvr_web_news;"
        "SELECT setval(pg_get_serial_sequence('jvr_web_news_group', 'group_id'), max(group_id)) "
        "FROM jvr_web_news_group;");
  }
  QTemporaryDir dir;
  webadmin::TdmMain dm(dir.path().toStdString() + "/JVRAdmin.ini");
  // Here the field is set first and the setter is handed its value, the reverse of the order the
  // other stops use.
  dm.ActiveScheme = test::TestDatabase(test::Side::Web).schema;
  dm.SetActiveScheme(dm.ActiveScheme);
  dm.Connect(test::TestConnectParams(test::WebLogin::Admin));
  // The emitent list is opened and put on the demo emitent before any news window is built.
  dm.oqEmitentSelect->Open();
  (void)dm.oqEmitentSelect->Locate("EMITENT_ID_WEB", {kDemoEmitent});

  {
    auto news = comunits::MakeForm<webadmin::TfrmNews>(nullptr, dm);
    news->FormShow();
    (void)news->oqNews->Locate("NEWS_ID", {kDemoNews});
    s.Shoot(*news, kProgram, "frmNews", "TfrmNews: новости и группы текущей новости");
    ShootModal(s, kProgram, {"fmNewsEdit"}, QDialog::Rejected, [&] { news->actUpdNews->trigger(); });
    ShootModal(s, kProgram, {"fmNewsEdit_add"}, QDialog::Rejected, [&] { news->actAddNews->trigger(); });
    // A blank headline: the editor says so and stays open.
    {
      // The handler answers every modal opened during the trigger. The news editor gets a headline
      // of spaces and OK; any other dialog, the editor's complaint, is shot and answered mrOk.
      const AnswerModals answers([&](QDialog& dialog) {
        if (auto* editor = dynamic_cast<webadmin::TfmNewsEdit*>(&dialog)) {
          editor->edHeadline->setText("   ");
          editor->OkBtn->click();
          return int{QDialog::Rejected};
        }
        s.Shoot(dialog, kProgram, "fmNewsEdit_blank_headline");
        return int{comunits::mrOk};
      });
      news->actAddNews->trigger();
    }
    // Answering Cancel keeps the rows as they are for the windows that follow.
    ShootModal(s, kProgram, {"frmNews_delete_question"}, comunits::mrCancel, [&] { news->actDelNews->trigger(); });
  }
  {
    // The binding window opens on the demo news item, whose groups appear checked.
    auto binding = comunits::MakeForm<webadmin::TfmSelectGroupForNews>(nullptr, dm, kDemoNews);
    binding->FormShow();
    s.Shoot(*binding, kProgram, "fmSelectGroupForNews", "TfmSelectGroupForNews: группы новости отмечены");
  }
  {
    auto groups = comunits::MakeForm<webadmin::TfmEditGroupForNews>(nullptr, dm);
    groups->FormShow();
    s.Shoot(*groups, kProgram, "fmEditGroupForNews", "TfmEditGroupForNews: группы подписчиков");
    ShootModal(s, kProgram, {"fmGroupForNewsEdit"}, QDialog::Rejected, [&] { groups->actUpdGroup->trigger(); });
    ShootModal(s, kProgram, {"fmEditGroupForNews_delete_question"}, comunits::mrCancel,
               [&] { groups->actDelGroup->trigger(); });
  }
  {
    // The group's name is passed along with its id.
    auto members = comunits::MakeForm<webadmin::TfmSubscriberSelect>(
        nullptr, dm, kDemoGroup, "\xD0\xAE\xD1\x80. \xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0");
    members->FormShow();
    s.Shoot(*members, kProgram, "fmSubscriberSelect", "TfmSubscriberSelect: эмитенты группы");
    // Index 1 is the clients tab; the first shot shows the emitents tab.
    members->pgcMain->setCurrentIndex(1);
    s.Shoot(*members, kProgram, "fmSubscriberSelect_clients", "TfmSubscriberSelect: клиенты группы");
  }
});

}  // namespace
}  // namespace jvr::tour

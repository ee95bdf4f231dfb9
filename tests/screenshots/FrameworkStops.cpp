// The framework's own windows and dialogs.
#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/ConnectDialog.h"
#include "ComUnits/forms/DesignForm.h"
#include "ComUnits/forms/EditString.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/ShemaForm.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "ComUnits/svc/TSvcControler.h"
#include "ComUnits/svc/TfmWait.h"
#include "platform/text/IniFile.h"
#include "tests/screenshots/Tour.h"

namespace jvr::tour {
namespace {

// Picture folder shared with the other framework stops.
constexpr const char* kProgram = "framework";

const AddStop messages("messages", [](Shooter& s) {
  struct Box {
    const char* name;
    const char* text;
    int type;
    comunits::MsgDlgButtons buttons;
  };
  // Each box covers one message type, button set and text shape: short, long or several lines.
  for (const Box& b :
       {Box{"MessageDlgLang_warning", "Сохранить изменения перед закрытием окна?", comunits::mtWarning,
            comunits::kMbOKCancel},
        Box{"MessageDlgLang_error", "ORA-01017: неверное имя пользователя или пароль", comunits::mtError,
            comunits::kMbOK},
        Box{"MessageDlgLang_information", "Данные сохранены.", comunits::mtInformation, comunits::kMbOK},
        Box{"MessageDlgLang_confirmation", "Удалить выбранную запись?", comunits::mtConfirmation, comunits::kMbYesNo},
        Box{"MessageDlgLang_short", "Название не может быть пустым", comunits::mtWarning, comunits::kMbOK},
        Box{"MessageDlgLang_long",
            "Не удалось соединиться с SMTP-сервером mail.north-way.demo: сервер не ответил за 30 "
            "секунд. Проверьте адрес и порт SMTP-сервера в настройках рассылки и повторите отправку.",
            comunits::mtError, comunits::kMbOK},
        Box{"MessageDlgLang_lines", "Сохранено писем: 12\nОтказано: 1\nПовторить отправку отказанных?",
            comunits::mtConfirmation, comunits::kMbYesNo}}) {
    // ShootModal pictures the dialog that MessageDlgLang opens under the box's name and answers it
    // with mrCancel; the result is discarded.
    ShootModal(s, kProgram, {b.name}, comunits::mrCancel,
               [&] { (void)comunits::MessageDlgLang(b.text, b.type, b.buttons); });
  }
});

// The scheme list comes from an ini file written here in a temporary folder, so no real settings
// are touched.
const AddStop schemes("schemes", [](Shooter& s) {
  QTemporaryDir dir;
  const std::string ini = (dir.path() + "/JVRAdmin.ini").toStdString();
  {
    // The IniFile lives in its own block, so it is gone before ShowShemaForm opens the same path.
    text::IniFile file(ini);
    file.WriteString("SCHEMES", "KELMARIX5", "0");
    file.WriteString("SCHEMES", "JVR_WEB", "1");
    file.WriteString("SCHEMES", "JVR_TEST", "0");
  }
  ShootModal(s, kProgram, {"frmShemaForm"}, comunits::mrOk,
             [&] { (void)comunits::ShowShemaForm(ini, comunits::ShemaFormTexts{}); });
  std::string name = "JVR_NEW";
  ShootModal(s, kProgram, {"InputSchemeName"}, 0,
             [&] { (void)comunits::InputSchemeName("Новая схема", "Название", name); });
});

const AddStop editString("editString", [](Shooter& s) {
  // The text starts with an escape, so the editor is pictured with escaped input.
  std::string text = "\\u0422естовая строка";
  ShootModal(s, kProgram, {"fmEditString"}, comunits::mrCancel,
             [&] { (void)comunits::EditStringDialog("Название", 50, text); });
  // TDesignForm is not modal: it is built with MakeForm and shot directly, and with no caption
  // given, the index uses its window title.
  auto design = comunits::MakeForm<comunits::TDesignForm>();
  design->setWindowTitle("Диалог");
  design->resize(320, 160);
  s.Shoot(*design, kProgram, "DesignForm");
});

const AddStop connect("connect", [](Shooter& s) {
  // All fields are set before Execute runs the dialog modally; the chosen server is one of the
  // list's entries.
  comunits::LoginDialog dialog;
  dialog.Caption = "Соединение по схеме \"KELMARIX5\"";
  dialog.ServerList = {"jvrweb", "jvryd", "localhost:5432/jvr_web"};
  dialog.Params.server = "jvrweb";
  dialog.Params.user = "jvr_admin";
  ShootModal(s, kProgram, {"fmPlainConnect"}, 0, [&] { (void)dialog.Execute(); });
});

// The service-control widgets over a service that runs.
class ShownService : public svcctl::SvcBackend {
 public:
  // Every query, whatever name is asked, reports the same started, auto-run service that allows
  // only stopping; the commands do nothing, so the pictured state never changes.
  std::optional<svcctl::SvcState> Query(const std::string&) override {
    svcctl::SvcState st;
    st.status = svcctl::svsStarted;
    st.runType = svcctl::srtAuto;
    st.accesses.Include(svcctl::scaStop);
    st.displayName = "JVR Web In Srvc";
    st.home = "/opt/jvr/exchange/web";
    st.program = "JVRWebInSrvc";
    return st;
  }
  void Start(const std::string&) override {}
  void Stop(const std::string&) override {}
  void SetRunType(const std::string&, svcctl::TSvcRunType) override {}
};

const AddStop service("service", [](Shooter& s) {
  // Installed before TSvcControler is created; the panel lives in its own block, so it is
  // destroyed before the factory is reset to empty below.
  comunits::SetSvcBackendFactory([] { return std::make_unique<ShownService>(); });
  {
    QDialog panel;
    panel.setWindowTitle("Служба импорта");
    auto* form = new QFormLayout(&panel);
    auto* label = new QLabel(&panel);
    auto* combo = new QComboBox(&panel);
    auto* actions = new comunits::TSvcActionSet(&panel);
    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"Запустить", "Перезапустить", "Остановить", "Приостановить"};
    // The loop index is cast to TSvcActionSet::Index, so captions[i] goes to action slot i and the
    // captions must follow that enum's order.
    for (int i = 0; i < 4; ++i) {
      auto* action = new QAction(captions[i], &panel);
      actions->SetAction(static_cast<comunits::TSvcActionSet::Index>(i), action);
      auto* b = new QToolButton(&panel);
      b->setDefaultAction(action);
      buttons->addWidget(b);
    }
    auto* controler = new comunits::TSvcControler(&panel);
    controler->SetServiceLabel(label);
    controler->SetComboRunType(combo);
    controler->SetRunTypeInLabel(true);
    controler->SetActions(actions);
    controler->SetServiceName("srvJVRWebInSrvc");
    form->addRow("Состояние:", label);
    form->addRow("Тип запуска:", combo);
    form->addRow(buttons);
    s.Shoot(panel, kProgram, "SvcControler", "TSvcControler, TSvcActionSet");
  }
  comunits::SetSvcBackendFactory({});
  // The wait window's timer is stopped and its progress bar set by hand, so the picture shows a
  // fixed point of the wait.
  comunits::TfmWait wait("JVR Web In Srvc", 30000, svcctl::svsStartPending, svcctl::slsRussian);
  wait.tmWait->stop();
  wait.pbWait->setValue(12000);
  s.Shoot(wait, kProgram, "fmWait");
  // The same window for a pending stop with English texts, held still in the same way.
  comunits::TfmWait waitEn("JVR YD Out Srvc", 120000, svcctl::svsStopPending, svcctl::slsEnglish);
  waitEn.tmWait->stop();
  waitEn.pbWait->setValue(30000);
  s.Shoot(waitEn, kProgram, "fmWait_english");
});

}  // namespace
}  // namespace jvr::tour

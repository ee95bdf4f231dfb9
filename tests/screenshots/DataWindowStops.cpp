// The data-window bases: a list window, an edit dialog and a view-only dialog over the framework
// schema of the private database.
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/DlgBaseForm.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/MainBaseForm.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "tests/ComUnits/FrameworkDb.h"
#include "tests/screenshots/Tour.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "framework";

// A list window as the programs build theirs: a grid over the main query in the client area.
class ClientList : public comunits::TMainBaseForm {
 public:
  explicit ClientList(db::Session* session) : comunits::TMainBaseForm(nullptr, test::kFrameworkSchema, session) {
    setObjectName("frmClientList");
    setWindowTitle("Клиенты");
    OraQuery1->SetSql("SELECT id, name, rcheck, amount, created FROM &shema.client\n&ORDER &FIELD");
    grid = new comunits::DBGrid(pnlClient);
    grid->setObjectName("grdClients");
    grid->setToolTip("Клиенты");
    grid->SetDataSet(OraQuery1);
    // Names may hold "\u" escapes: the grid shows the decoded twin.
    OraQuery1->AddDecodedField("NAME");
    auto* tools = new QToolBar(pnlClient);
    tools->setObjectName("tlbClients");
    navigator = new comunits::DBNavigator(tools);
    navigator->setObjectName("navClients");
    navigator->SetDataSet(OraQuery1);
    tools->addWidget(navigator);
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid);
    layout->addWidget(tools);
    resize(620, 330);
  }
  comunits::DBGrid* grid;
  comunits::DBNavigator* navigator;
};

// An edit dialog with a few fields in its client area.
class ClientDialog : public comunits::TDlgBaseForm {
 public:
  ClientDialog(std::uint8_t mode, db::Session* session)
      : comunits::TDlgBaseForm(nullptr, mode, false, test::kFrameworkSchema, session) {
    setObjectName("frmClientDialog");
    setWindowTitle(mode == 1 ? "Клиент (просмотр)" : "Клиент");
    auto* form = new QFormLayout(pnlClient);
    form->addRow("Наименование:", new QLineEdit("Иванов Иван Иванович", pnlClient));
    form->addRow("Тип клиента:", new QLineEdit("Юридическое лицо", pnlClient));
    form->addRow("Сумма:", new QLineEdit("10,50", pnlClient));
    resize(420, 200);
  }
};

const AddStop dataWindows("dataWindows", [](Shooter& s) {
  // Sort orders the windows save go to a folder of the tour's own, not to the user's settings.
  QTemporaryDir config;
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  auto session = test::ConnectFramework();
  auto list = comunits::MakeForm<ClientList>(session.get());
  list->OraQuery1->Open();
  comunits::ApplyColumnTable(*list->OraQuery1,
                             {{.field = "ID", .width = 4},
                              {.field = "NAME", .hidden = true},
                              {.field = "NAME_ANSI", .text = "Наименование", .width = 16, .stretch = true},
                              {.field = "RCHECK", .text = "В отчет", .width = 7},
                              {.field = "AMOUNT", .text = "Сумма", .width = 10},
                              {.field = "CREATED", .text = "Создан", .width = 18}});
  s.Shoot(*list, kProgram, "MainBaseForm", "TMainBaseForm: список с отметками RCHECK");
  list->grid->setFocus();
  list->PopupMenu1->adjustSize();
  s.Shoot(*list->PopupMenu1, kProgram, "BaseForm_PopupMenu1", "TBaseForm: PopupMenu1");
  list->PopupMenu1->hide();
  list->close();

  auto edit = comunits::MakeForm<ClientDialog>(0, session.get());
  s.Shoot(*edit, kProgram, "DlgBaseForm", "TDlgBaseForm: правка");
  auto view = comunits::MakeForm<ClientDialog>(1, session.get());
  s.Shoot(*view, kProgram, "DlgBaseForm_view", "TDlgBaseForm: просмотр (Mode 1)");
  list.reset();
  edit.reset();
  view.reset();
  if (oldConfig.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", oldConfig);
  }
});

}  // namespace
}  // namespace jvr::tour

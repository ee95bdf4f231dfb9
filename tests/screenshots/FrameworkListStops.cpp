// The framework's list windows of the dialog family, over the seeded framework schema.
#include <QAction>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/MainJvr.h"
#include "ComUnits/forms/MainJvrBaseSelect.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "tests/ComUnits/FrameworkDb.h"
#include "tests/screenshots/Tour.h"

namespace jvr::tour {
namespace {

// Picture folder shared with the other framework stops.
constexpr const char* kProgram = "framework";

// The clients' columns, in Russian.
void LabelClients(data::DataSet& clients) {
  // NAME is hidden and NAME_ANSI is shown in its place under a Russian caption.
  comunits::ApplyColumnTable(clients, {{.field = "ISVISIBLE", .text = "Выбор", .width = 6},
                                       {.field = "ID", .text = "Код", .width = 5},
                                       {.field = "NAME", .hidden = true},
                                       {.field = "NAME_ANSI", .text = "Наименование", .width = 24, .stretch = true},
                                       {.field = "CLIENT_TYPE", .hidden = true},
                                       {.field = "RCHECK", .hidden = true},
                                       {.field = "AMOUNT", .text = "Сумма", .width = 10},
                                       {.field = "CREATED", .text = "Дата создания", .width = 18},
                                       {.field = "ACTIVE", .hidden = true}});
}

const AddStop listWindows("listWindows", [](Shooter& s) {
  auto session = test::ConnectFramework();
  // Clears ISVISIBLE for client 3 before the query opens, so the Выбор column pictures a row with
  // no value.
  session->ExecuteScript("UPDATE client SET isvisible = NULL WHERE id = 3");
  data::DataSet clients;
  test::SetUpClientQuery(clients, *session);
  clients.Open();
  // Added after Open and before LabelClients, whose column table names NAME_ANSI.
  clients.AddDecodedField("NAME");
  LabelClients(clients);
  {
    // Both windows use clients, which is declared before them, so each window is destroyed at the
    // end of its block while the data set still exists.
    auto window = std::make_unique<comunits::TfmMainJVR>();
    window->setWindowTitle("Администрирование: клиенты");
    QMenu* data = window->MainMenu->addMenu("Данные");
    data->addActions({window->acFind, window->acSort, window->acFilter, window->acReport});
    window->MainMenu->addMenu("Справка");
    // The menu and the tool bar share the same four actions.
    window->tbMain->addActions({window->acFind, window->acSort, window->acFilter, window->acReport});
    auto* layout = new QVBoxLayout(window->pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new comunits::DBGrid(window->pnlClient);
    grid->setObjectName("dbgClients");
    layout->addWidget(grid);
    window->RunCreateHooks();  // the window's controls are in place: set them up
    grid->SetDataSet(&clients);
    window->sbMain->showMessage("Считано из БД 5 записей");
    window->resize(620, 360);
    s.Shoot(*window, kProgram, "fmMainJVR", "TfmMainJVR");
  }
  {
    auto window = comunits::MakeForm<comunits::TfrmMainJvrBaseSelect>();
    window->setWindowTitle("Выбор эмитентов");
    window->SetMainDataSet(&clients);
    // Puts the cursor on the first row before the shot.
    clients.First();
    s.Shoot(*window, kProgram, "frmMainJvrBaseSelect", "TfrmMainJvrBaseSelect");
  }
});

}  // namespace
}  // namespace jvr::tour

// The four grid dialogs (sort, find, filter, report) over the framework's client list, each filled
// in as a person would before pressing the button.
#include <QDialog>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/ServerFilter.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/griddialogs/GridDialogs.h"
#include "ComUnits/griddialogs/Gridmesk.h"
#include "tests/ComUnits/FrameworkDb.h"
#include "tests/screenshots/Tour.h"

namespace jvr::tour {
namespace {

// Picture folder shared with the other framework stops.
constexpr const char* kProgram = "framework";
// Passed as the last argument of every grid dialog call below.
constexpr int kRussian = 25;

// Shoots the dialog `call` shows under `name`, after `fill` has filled it in; the dialog is cancelled.
template <typename Dialog>
void ShootGridDialog(Shooter& s, const std::string& name, const std::function<void(Dialog&)>& fill,
                     const std::function<void()>& call) {
  // While answers exists, each modal dialog comes here; the dynamic_cast to a reference throws
  // std::bad_cast if the call opens a dialog of another type. Each dialog is rejected, since the
  // stop only pictures it.
  const AnswerModals answers([&](QDialog& dialog) {
    auto& d = dynamic_cast<Dialog&>(dialog);
    fill(d);
    s.Shoot(d, kProgram, name);
    return int(QDialog::Rejected);
  });
  // The call runs inside the lifetime of answers, so the dialog it opens is answered here instead
  // of waiting for a user.
  call();
}

const AddStop gridDialogs("gridDialogs", [](Shooter& s) {
  auto session = test::ConnectFramework();
  data::DataSet clients;
  test::SetUpClientQuery(clients, *session);
  clients.Open();
  clients.AddDecodedField("NAME");
  comunits::ApplyColumnTable(clients, {{.field = "ID", .text = "Код", .width = 5},
                                       {.field = "NAME", .hidden = true},
                                       {.field = "NAME_ANSI", .text = "Наименование", .width = 24, .stretch = true},
                                       {.field = "CLIENT_TYPE", .text = "Тип клиента", .width = 6},
                                       {.field = "RCHECK", .text = "В отчет", .hidden = true},
                                       {.field = "ISVISIBLE", .hidden = true},
                                       {.field = "AMOUNT", .text = "Сумма", .width = 10},
                                       {.field = "CREATED", .text = "Дата создания", .width = 18},
                                       {.field = "ACTIVE", .text = "Активен", .width = 6}});
  const QString hint = "Клиенты";
  ShootGridDialog<comunits::SortDialog>(
      s, "GridSortDialog",
      [](comunits::SortDialog& d) {
        d.Choose("CLIENT_TYPE", true);
        d.Choose("NAME_ANSI", false);
      },
      [&] { comunits::SortDBGridBIni(&clients, hint, 1, kRussian); });
  // Index of the decoded name column, looked up after AddDecodedField has run.
  int field = clients.FieldIndex("NAME_ANSI");
  ShootGridDialog<comunits::FindDialog>(
      s, "GridFindDialog", [](comunits::FindDialog& d) { d.text->setText("Иван"); },
      [&] { (void)comunits::FindByDBGridExBIni(&clients, hint, field, 1, kRussian); });
  ShootGridDialog<comunits::FilterDialog>(
      s, "GridFilterDialog",
      [](comunits::FilterDialog& d) {
        // Three conditions with different operators; the values are typed as an operator would
        // type them, with a decimal comma and a day.month.year date.
        d.AddRow("NAME_ANSI", static_cast<int>(data::FilterOp::StartsWith), "Ив");
        d.AddRow("AMOUNT", static_cast<int>(data::FilterOp::GreaterOrEqual), "10,50");
        d.AddRow("CREATED", static_cast<int>(data::FilterOp::Less), "01.03.2024");
      },
      [&] { comunits::FilterByDBGridBIni(&clients, hint, 1, kRussian); });
  ShootGridDialog<comunits::ReportDialog>(
      s, "GridReportDialog",
      [](comunits::ReportDialog& d) {
        // A PDF target with preview turned off.
        d.pdfFile->setText("/home/operator/Отчеты/clients.pdf");
        d.preview->setChecked(false);
      },
      [&] { comunits::GridReportIni(&clients, nullptr, hint, 0, 0, 1, kRussian); });
});

}  // namespace
}  // namespace jvr::tour

/*
 * Builds a fixed-size dialog that shows the no-data lines read only, one per line, with an OK
 * button that accepts the dialog.
 */
#include "admin/web/reports/TfmJVRReportWithoutData.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/QtText.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

using comunits::Q;

TfmJVRReportWithoutData::TfmJVRReportWithoutData(QWidget* owner, const QStringList& lines)
    : comunits::TJvrBaseForm(owner) {
  setObjectName("fmJVRReportWithoutData");
  setWindowTitle(Q(rstrListRepWithoutData));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setSizeGripEnabled(false);
  auto* layout = new QVBoxLayout(this);
  memReports = new QPlainTextEdit(this);
  memReports->setObjectName("memReports");
  memReports->setReadOnly(true);
  memReports->setLineWrapMode(QPlainTextEdit::NoWrap);
  memReports->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memReports->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The lines are joined with line breaks and are not wrapped, so a long caption scrolls sideways
  // instead.
  memReports->setPlainText(lines.join("\n"));
  layout->addWidget(memReports);
  btnOK = new QPushButton(Q(comunits::DialogTexts().ok), this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(btnOK, 0, Qt::AlignHCenter);
  // Tab stops are four space widths wide, so the tab that NoDataLine puts before each caption
  // gives a short indent.
  memReports->setTabStopDistance(memReports->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
  setFixedSize(520, 260);  // a single border: not resizable
}

}  // namespace jvr::webadmin

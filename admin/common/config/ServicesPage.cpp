/*
 * Lays out the two service rows of the services page and ties each row to a service controller.
 * MakeRow builds a caption, a state label, and Start and Stop actions registered in a
 * TSvcActionSet and shown through tool buttons; Bind then hands the row's label and action set to
 * a controller. texts_ keeps references to the program's words, so ApplyTexts can run again after
 * a language change and pick up the new words.
 */
#include "admin/common/config/ServicesPage.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "ComUnits/svc/TSvcControler.h"
#include "ComUnits/widgets/ButtonRow.h"

namespace jvr::admincommon {

using comunits::Q;

ServicesPage::ServicesPage(const ServicesPageTexts& texts, std::string_view actionPrefix, QWidget* parent)
    : QWidget(parent), texts_(texts) {
  setObjectName("tsServices");
  auto* layout = new QVBoxLayout(this);
  in = MakeRow(std::string(actionPrefix) + "In");
  in.state->setObjectName("lbServiceIn");
  out = MakeRow(std::string(actionPrefix) + "Out");
  out.state->setObjectName("lbServiceOut");
  layout->addWidget(in.holder);
  layout->addWidget(out.holder);
  layout->addStretch(1);
  ApplyTexts();
}

ServicesPage::Row ServicesPage::MakeRow(const std::string& namePrefix) {
  Row row;
  row.holder = new QWidget(this);
  auto* grid = new QGridLayout(row.holder);
  row.caption = new QLabel(row.holder);
  // The caption spans three columns, above the state label and both buttons.
  grid->addWidget(row.caption, 0, 0, 1, 3);
  row.state = new QLabel(row.holder);
  row.state->setMinimumWidth(180);
  grid->addWidget(row.state, 1, 0);
  row.actions = new comunits::TSvcActionSet(this);
  row.start = new QAction(this);
  row.start->setObjectName(QString::fromStdString(namePrefix + "Start"));
  row.stop = new QAction(this);
  row.stop->setObjectName(QString::fromStdString(namePrefix + "Stop"));
  row.actions->SetAction(comunits::TSvcActionSet::kStart, row.start);
  row.actions->SetAction(comunits::TSvcActionSet::kStop, row.stop);
  int column = 1;
  // The buttons take columns 1 and 2; the stretch on column 3 keeps them beside the state label.
  for (QAction* action : {row.start, row.stop}) {
    auto* button = new QToolButton(row.holder);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // As wide as the dialog's own buttons at least.
    button->setMinimumWidth(comunits::ButtonRow::kButtonWidth);
    grid->addWidget(button, 1, column++);
  }
  grid->setColumnStretch(3, 1);
  return row;
}

void ServicesPage::ApplyTexts() {
  in.caption->setText(Q(texts_.inCaption));
  out.caption->setText(Q(texts_.outCaption));
  for (const Row* row : {&in, &out}) {
    row->start->setText(Q(texts_.start));
    row->start->setToolTip(Q(texts_.startHint));
    row->stop->setText(Q(texts_.stop));
    row->stop->setToolTip(Q(texts_.stopHint));
  }
}

void ServicesPage::ShowSides(bool inSide, bool outSide) {
  in.holder->setVisible(inSide);
  out.holder->setVisible(outSide);
}

void ServicesPage::Bind(bool inService, comunits::TSvcControler& controler, std::string_view serviceName,
                        std::function<void()> beforeStart) {
  const Row& row = inService ? in : out;
  controler.SetLabelSet(svcctl::slsEnglish);
  controler.SetServiceLabel(row.state);
  controler.SetActions(row.actions);
  controler.SetServiceName(std::string(serviceName));
  // The wrapper ignores the sender and accepts an empty beforeStart.
  controler.OnBeforeSvcStart = [beforeStart = std::move(beforeStart)](QObject*) {
    if (beforeStart) beforeStart();
  };
}

}  // namespace jvr::admincommon

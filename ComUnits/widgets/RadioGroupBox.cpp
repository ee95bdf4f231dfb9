/*
 * Shows a column of radio buttons in a titled box, all in one exclusive QButtonGroup keyed by item
 * ids. The QStringList constructor assigns ids by position, 0 upwards. Selected and SetSelected
 * work through those ids. User clicks are forwarded as selectedChanged, and OnSelected connects a
 * guarded body to that signal.
 */
#include "ComUnits/widgets/RadioGroupBox.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/ConnectGuarded.h"

namespace jvr::comunits {

namespace {

std::vector<RadioItem> Positional(const QStringList& items) {
  std::vector<RadioItem> out;
  out.reserve(static_cast<std::size_t>(items.size()));
  // Ids follow position: {"a", "b"} becomes ids 0 and 1.
  for (qsizetype i = 0; i < items.size(); ++i) out.push_back({static_cast<int>(i), items[i]});
  return out;
}

}  // namespace

RadioGroupBox::RadioGroupBox(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                             int selected)
    : RadioGroupBox(parent, name, caption, Positional(items), selected) {}

RadioGroupBox::RadioGroupBox(QWidget* parent, const QString& name, const QString& caption,
                             const std::vector<RadioItem>& items, int selected)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
  setObjectName(name);
  buttons_->setObjectName(name + "_buttons");
  auto* column = new QVBoxLayout(this);
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i].text, this);
    // Object names use the position, not the id: the third item of "mode" is "mode_2".
    button->setObjectName(QString("%1_%2").arg(name).arg(i));
    buttons_->addButton(button, items[i].id);
    column->addWidget(button);
    items_.push_back(button);
  }
  // Selected before the connect, and setChecked emits no idClicked, so the initial choice fires no
  // selectedChanged.
  SetSelected(selected);
  connect(buttons_, &QButtonGroup::idClicked, this, &RadioGroupBox::selectedChanged);
}

void RadioGroupBox::SetTexts(const QString& caption, const QStringList& items) {
  setTitle(caption);
  // Only as many texts as both lists hold are set; extra texts or extra buttons are left alone.
  for (std::size_t i = 0; i < items_.size() && i < static_cast<std::size_t>(items.size()); ++i)
    items_[i]->setText(items[static_cast<qsizetype>(i)]);
}

// QButtonGroup answers -1 when no button is checked.
int RadioGroupBox::Selected() const { return buttons_->checkedId(); }

void RadioGroupBox::SetSelected(int id) {
  if (QAbstractButton* button = Item(id)) {
    button->setChecked(true);
    return;
  }
  // No item of that id: none is selected.
  if (QAbstractButton* checked = buttons_->checkedButton()) {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is dropped just for
    // the uncheck.
    buttons_->setExclusive(false);
    checked->setChecked(false);
    buttons_->setExclusive(true);
  }
}

// nullptr when no button has that id.
QAbstractButton* RadioGroupBox::Item(int id) const { return buttons_->button(id); }

int RadioGroupBox::Count() const { return static_cast<int>(items_.size()); }

QMetaObject::Connection RadioGroupBox::OnSelected(QWidget* form, std::function<void(int)> body) {
  return ConnectGuarded(this, &RadioGroupBox::selectedChanged, form, std::move(body));
}

}  // namespace jvr::comunits

#pragma once

#include <functional>
#include <vector>

#include <QGroupBox>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;

namespace jvr::comunits {

// One choice of a radio group: the id the window reads back and the text shown.
struct RadioItem {
  int id = 0;
  QString text;
};

// A captioned group box of radio buttons stacked in one column, one of which is selected. The box
// is named `name`, its buttons `name`_0, `name`_1, ... in item order. Ids are the items' positions
// unless the items give their own (a stored value, say).
class RadioGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroupBox(QWidget* parent, const QString& name, const QString& caption = {}, const QStringList& items = {},
                int selected = -1);
  RadioGroupBox(QWidget* parent, const QString& name, const QString& caption, const std::vector<RadioItem>& items,
                int selected = -1);

  // The caption and the item texts again, in item order (a language change): ids and the selection stay.
  void SetTexts(const QString& caption, const QStringList& items);
  // The id of the selected item; -1 while none is.
  [[nodiscard]] int Selected() const;
  // Selects the item of `id` (none for an unknown id) without the change signal.
  void SetSelected(int id);
  // The button of the item of `id`, nullptr for an unknown id.
  [[nodiscard]] QAbstractButton* Item(int id) const;
  [[nodiscard]] int Count() const;
  [[nodiscard]] QButtonGroup* Buttons() const noexcept { return buttons_; }

  // Runs `body` (with the chosen id) under the slot guard of `form` whenever the user chooses an item.
  QMetaObject::Connection OnSelected(QWidget* form, std::function<void(int)> body);

 signals:
  // The user chose the item of `id` (a click or the keyboard; not SetSelected).
  void selectedChanged(int id);

 private:
  QButtonGroup* buttons_;
  std::vector<QAbstractButton*> items_;
};

}  // namespace jvr::comunits

/*
 * Binds parameter keys to widgets in the order they are added and converts between a parameter's
 * text and what a widget shows. Line edits and plain-text fields take the text as it stands. Check
 * boxes use "1" and "0", spin boxes use a number, combo boxes use their item data or their item
 * text, and radio groups use a button id. A RadioGroupBox is handled through its button group.
 */
#include "admin/common/config/ParamControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <algorithm>
#include <stdexcept>

#include "ComUnits/widgets/RadioGroupBox.h"

namespace jvr::admincommon {

namespace {

// A radio group is shown through its buttons.
const QObject* Unboxed(const QObject* control) {
  // Unwrapping lets Show and Shown treat a RadioGroupBox exactly as its QButtonGroup.
  if (const auto* radios = qobject_cast<const comunits::RadioGroupBox*>(control)) return radios->Buttons();
  return control;
}

QObject* Unboxed(QObject* control) {
  if (auto* radios = qobject_cast<comunits::RadioGroupBox*>(control)) return radios->Buttons();
  return control;
}

// The first item decides: when it carries data, parameters are matched against item data rather
// than against item text.
bool ItemsCarryData(const QComboBox& combo) { return combo.count() > 0 && combo.itemData(0).isValid(); }

int ItemOf(const QComboBox& combo, const QString& text) {
  if (!ItemsCarryData(combo)) return combo.findText(text);
  for (int i = 0; i < combo.count(); ++i) {
    if (combo.itemData(i).toString() == text) return i;
  }
  // Returning -1 clears the selection when it is passed to setCurrentIndex.
  return -1;
}

// Unchecks every button of an exclusive group.
void CheckNone(QButtonGroup& group) {
  QAbstractButton* checked = group.checkedButton();
  if (checked == nullptr) return;
  const bool exclusive = group.exclusive();
  // An exclusive group will not uncheck its only checked button, so exclusivity is lifted for that
  // one change and then restored.
  group.setExclusive(false);
  checked->setChecked(false);
  group.setExclusive(exclusive);
}

}  // namespace

void ParamControls::Add(std::string_view key, QObject* control) {
  // A linear search; a second control for the same key is refused, so each key has at most one
  // control.
  if (std::any_of(controls_.begin(), controls_.end(), [&](const Entry& e) { return e.first == key; })) {
    throw std::logic_error("parameter " + std::string(key) + " has a control already");
  }
  controls_.emplace_back(std::string(key), control);
}

QObject* ParamControls::At(std::string_view key) const {
  const auto it = std::find_if(controls_.begin(), controls_.end(), [&](const Entry& e) { return e.first == key; });
  if (it == controls_.end()) throw std::out_of_range("parameter " + std::string(key) + " has no control");
  return it->second;
}

bool ParamControls::Show(QObject* control, const QString& text) {
  control = Unboxed(control);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(text);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
    memo->setPlainText(text);
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    // Any text other than "1", such as "true", unchecks the box.
    box->setChecked(text == "1");
  } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    // A text that is not a number gives 0, and setValue clamps the value to the spin box's range.
    spin->setValue(text.toInt());
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    const int item = ItemOf(*combo, text);
    combo->setCurrentIndex(item);
    // Returns false when no item matches; the selection is then left empty.
    return item >= 0;
  } else if (auto* group = qobject_cast<QButtonGroup*>(control)) {
    bool id = false;
    // For example, "2" checks the button whose id is 2, while "x" fails the parse and leaves every
    // button unchecked.
    QAbstractButton* button = group->button(text.toInt(&id));
    if (button == nullptr || !id) {
      CheckNone(*group);
      return false;
    }
    button->setChecked(true);
  }
  // A widget of any other type is left unchanged but still reports success.
  return true;
}

QString ParamControls::Shown(const QObject* control) {
  control = Unboxed(control);
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return memo->toPlainText();
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) return box->isChecked() ? "1" : "0";
  if (const auto* spin = qobject_cast<const QSpinBox*>(control)) return QString::number(spin->value());
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    return ItemsCarryData(*combo) ? combo->currentData().toString() : combo->currentText();
  }
  if (const auto* group = qobject_cast<const QButtonGroup*>(control)) {
    const int id = group->checkedId();
    // No checked button gives an empty text, which Show turns back into no checked button.
    return id == -1 ? QString() : QString::number(id);
  }
  // A widget of any other type reads as an empty text.
  return {};
}

}  // namespace jvr::admincommon

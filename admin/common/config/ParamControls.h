#pragma once

#include <QString>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "admin/common/config/ExchangeParam.h"

class QObject;

namespace jvr::admincommon {

// The controls of a settings window, each showing one named parameter, in the order they were
// added (the order they are filled in: a control that bounds another comes first). One rule says
// how a control shows a parameter's text and gives it back:
//   an edit or a memo: the text as it is;
//   a check box: checked for "1" alone; it gives "1" or "0";
//   a spin box: the whole number, held within the box's range;
//   a combo box: the item whose data is the text or, when its items carry no data, whose caption is;
//   a button group (a radio group's too): the button whose id is the text; "" while none is checked.
class ParamControls {
 public:
  using Entry = std::pair<std::string, QObject*>;

  // A key added twice is a mistake of the program and throws std::logic_error.
  void Add(std::string_view key, QObject* control);
  // The control of an exchange parameter, named through the table of exchange parameters.
  void AddKey(settings::Key key, QObject* control) { Add(key.name(), control); }
  // The control of `key`; std::out_of_range when there is none.
  [[nodiscard]] QObject* At(std::string_view key) const;
  [[nodiscard]] std::vector<Entry>::const_iterator begin() const noexcept { return controls_.begin(); }
  [[nodiscard]] std::vector<Entry>::const_iterator end() const noexcept { return controls_.end(); }

  // Shows `text`; false when the control offers no such value (a combo box or a button group
  // without that item), which leaves nothing chosen in it.
  static bool Show(QObject* control, const QString& text);
  [[nodiscard]] static QString Shown(const QObject* control);

  // Fills the controls from the members of `record` that the parameter table names; a value a
  // control does not offer shows the parameter's default.
  template <class Record>
  void ShowRecord(std::span<const ExchangeParamDef<Record>> params, Record& record) const;
  // Reads the controls back into those members; a number a control does not give takes the default.
  template <class Record>
  void ReadRecord(std::span<const ExchangeParamDef<Record>> params, Record& record) const;

 private:
  std::vector<Entry> controls_;
};

template <class Record>
void ParamControls::ShowRecord(std::span<const ExchangeParamDef<Record>> params, Record& record) const {
  for (const auto& [key, control] : controls_) {
    const ExchangeParamDef<Record>& def = FindExchangeParam(params, key);
    if (!Show(control, QString::fromStdString(ExchangeParamShown(def.field(record))))) {
      Show(control, QString::fromUtf8(def.def.data(), static_cast<qsizetype>(def.def.size())));
    }
  }
}

template <class Record>
void ParamControls::ReadRecord(std::span<const ExchangeParamDef<Record>> params, Record& record) const {
  for (const auto& [key, control] : controls_) {
    const ExchangeParamDef<Record>& def = FindExchangeParam(params, key);
    ReadShownExchangeParam(Shown(control).toStdString(), def.def, def.field(record));
  }
}

}  // namespace jvr::admincommon

/*
 * Tests ParamControls, which ties parameter keys to Qt controls, shows a text in a control and
 * reads it back. The Settings record and the kSettings table give each key its default text, kind
 * and member. Window registers one control of each kind under those keys. ShowRecord moves a
 * record into the controls through the table, and ReadRecord moves it back. A value a control
 * cannot show falls back to the row's default. A repeated key, an unknown key and a control
 * without a table row throw.
 */
#include "admin/common/config/ParamControls.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>

#include "ComUnits/widgets/RadioGroupBox.h"

namespace jvr::admincommon {
namespace {

// A settings record of every kind of member, its table, and a window with a control of each kind.
struct Settings {
  std::string folder = "Export";
  int interval = 5;
  int useMail = 0;
  bool backup = false;
  int period = 1;
  int unit = 0;
  int source = 1;
  int change = 0;
  std::string login;
};

// Each row gives a key, the default text used when a value cannot be shown or a group has nothing
// checked, a kind, and the member; the Scrambled login is still shown plain.
const ExchangeParamDef<Settings> kSettings[] = {
    {"Folder", "Export", ParamKind::Text, JVR_PARAM_MEMBER(folder)},
    {"Interval", "5", ParamKind::Integer, JVR_PARAM_MEMBER(interval)},
    {"UseMail", "0", ParamKind::Integer, JVR_PARAM_MEMBER(useMail)},
    {"Backup", "0", ParamKind::Flag, JVR_PARAM_MEMBER(backup)},
    {"Period", "1", ParamKind::Integer, JVR_PARAM_MEMBER(period)},
    {"Unit", "0", ParamKind::Integer, JVR_PARAM_MEMBER(unit)},
    {"Source", "1", ParamKind::Integer, JVR_PARAM_MEMBER(source)},
    {"Change", "0", ParamKind::Integer, JVR_PARAM_MEMBER(change)},
    {"Login", "", ParamKind::Scrambled, JVR_PARAM_MEMBER(login)},
};

// owner is declared first, so it exists before the controls are created with it as parent, and it
// is destroyed after them.
struct Window {
  QWidget owner;
  QLineEdit* folder = new QLineEdit(&owner);
  QSpinBox* interval = new QSpinBox(&owner);
  QCheckBox* useMail = new QCheckBox(&owner);
  QCheckBox* backup = new QCheckBox(&owner);
  QComboBox* period = new QComboBox(&owner);
  QComboBox* unit = new QComboBox(&owner);
  // Offers only the values 1, 2 and 0, so Source 7 and the record's 9 are refused.
  comunits::RadioGroupBox* source = new comunits::RadioGroupBox(
      &owner, "source", QString(), std::vector<comunits::RadioItem>{{1, "YD"}, {2, "TQN"}, {0, "YD и TQN"}});
  QButtonGroup* change = new QButtonGroup(&owner);
  QLineEdit* login = new QLineEdit(&owner);
  ParamControls controls;

  Window() {
    // Caps shown values at 1000, so showing 5000 reads back as 1000.
    interval->setRange(0, 1000);
    // For these items the caption is the value, so 4 has no match.
    period->addItems({"1", "2", "3", "6"});
    // Items whose data are the values: the captions are words.
    unit->addItem("сек.", "0");
    unit->addItem("мин.", "1");
    unit->addItem("час", "2");
    // The button ids 0 and 1 are the values the group shows and gives back.
    change->addButton(new QRadioButton(&owner), 0);
    change->addButton(new QRadioButton(&owner), 1);
    // Keys must match the table's rows; Add throws on a key given twice.
    controls.Add("Folder", folder);
    controls.Add("Interval", interval);
    controls.Add("UseMail", useMail);
    controls.Add("Backup", backup);
    controls.Add("Period", period);
    controls.Add("Unit", unit);
    controls.Add("Source", source);
    controls.Add("Change", change);
    controls.Add("Login", login);
  }
};

TEST(ParamControls, EachKindOfControlShowsAValueAndGivesItBackOrSaysItHasNoSuchValue) {
  Window w;
  struct Case {
    const char* key;
    QString text;
    bool offered;
    QString back;  // what the control gives after showing the text
  };
  // One window serves every case, so refused cases also show that a refused text clears what the
  // control showed before: Period gives "" after 4 although it showed 6 in the case just before.
  const Case cases[] = {
      {"Folder", "/srv/jvr/Обмен", true, "/srv/jvr/Обмен"},
      {"Interval", "300", true, "300"},
      {"Interval", "5000", true, "1000"},  // held within the box's range
      {"UseMail", "1", true, "1"},
      {"UseMail", "2", true, "0"},  // checked for "1" alone
      {"Period", "6", true, "6"},
      {"Period", "4", false, ""},
      {"Unit", "2", true, "2"},
      {"Unit", "час", false, ""},  // the data is matched, not the caption
      {"Source", "0", true, "0"},
      {"Source", "7", false, ""},
      {"Change", "1", true, "1"},
      {"Change", "x", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text.toStdString());
    QObject* control = w.controls.At(c.key);
    // Show returns whether the control offers the text.
    EXPECT_EQ(ParamControls::Show(control, c.text), c.offered);
    EXPECT_EQ(ParamControls::Shown(control), c.back);
  }
}

TEST(ParamControls, TheTableFillsTheControlsAndReadsThemBackAndAnUnofferedValueShowsItsDefault) {
  Window w;
  Settings in;
  in.folder = "/var/lib/jvr/Экспорт";
  in.interval = 45;
  in.useMail = 1;
  in.backup = true;
  // 4 is not an item, so Period shows its default 1, which ReadRecord then returns.
  in.period = 4;  // no such item: the default
  in.unit = 2;
  in.source = 9;  // no such button: the default
  in.change = 1;
  in.login = "пароль";  // a scrambled value is shown plain
  w.controls.ShowRecord(std::span<const ExchangeParamDef<Settings>>(kSettings), in);
  EXPECT_EQ(w.folder->text(), "/var/lib/jvr/Экспорт");
  EXPECT_EQ(w.period->currentText(), "1");
  // Unit 2 is matched by item data and shows the caption of that item.
  EXPECT_EQ(w.unit->currentText(), "час");
  EXPECT_EQ(w.source->Selected(), 1);
  EXPECT_EQ(w.login->text(), "пароль");

  Settings back;
  w.controls.ReadRecord(std::span<const ExchangeParamDef<Settings>>(kSettings), back);
  EXPECT_EQ(back.folder, in.folder);
  EXPECT_EQ(back.interval, 45);
  EXPECT_EQ(back.useMail, 1);
  EXPECT_TRUE(back.backup);
  EXPECT_EQ(back.period, 1);
  EXPECT_EQ(back.unit, 2);
  EXPECT_EQ(back.source, 1);
  EXPECT_EQ(back.change, 1);
  EXPECT_EQ(back.login, "пароль");

  // A group with nothing checked gives the parameter's default.
  ParamControls::Show(w.change, "");
  ASSERT_EQ(w.change->checkedId(), -1);
  // A value unlike the default 0 proves ReadRecord wrote the default.
  back.change = 7;
  w.controls.ReadRecord(std::span<const ExchangeParamDef<Settings>>(kSettings), back);
  EXPECT_EQ(back.change, 0);
}

TEST(ParamControls, AKeyHasOneControlAndAKeyWithoutAControlOrARowIsRefused) {
  Window w;
  // The key is refused even though the control differs.
  EXPECT_THROW(w.controls.Add("Folder", w.login), std::logic_error);
  EXPECT_THROW((void)w.controls.At("Missing"), std::out_of_range);
  ParamControls other;
  // NoRow has a control but no table row, so ShowRecord throws once it reaches that key.
  other.Add("NoRow", w.folder);
  Settings settings;
  EXPECT_THROW(other.ShowRecord(std::span<const ExchangeParamDef<Settings>>(kSettings), settings), std::out_of_range);
}

}  // namespace
}  // namespace jvr::admincommon

// The building blocks every window takes: the guarded connection, the radio group box, the
// window's actions, the edit held to its column, the button row, the tool bar's separators and
// fit, the window margin, the legend of row colours, the text helper and the desktop opener's stand-in.
#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/ColourLegend.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/MarkingActions.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/ScreenFit.h"
#include "ComUnits/widgets/StoredLength.h"
#include "ComUnits/widgets/ToolBarFit.h"
#include "ComUnits/widgets/ToolBarSeparators.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "platform/text/UnicodeEscapes.h"
#include "tests/testutils/ButtonRowCheck.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::test {
namespace {

using comunits::RadioGroupBox;
using comunits::RadioItem;

using jvr::comunits::S;

// An edit over a column of 12 characters: what is typed or pasted is cut where it goes in, once its
// escaped form (six characters for one outside Windows-1251, twelve beyond the basic plane) would
// not fit; what fits is taken whole.
TEST(StoredLength, WhatIsPutInIsCutWhereItGoesOnceTheColumnIsFull) {
  const struct {
    const char* name;
    QString before;
    int cursor;
    QString inserted;
    QString after;
  } cases[] = {
      {"plain letters fit", "", 0, "abcdefghijklmnop", "abcdefghijkl"},
      {"Cyrillic takes one each", "", 0, QString::fromUtf8("ЖжЖжЖжЖжЖжЖжЖж"), QString::fromUtf8("ЖжЖжЖжЖжЖжЖж")},
      {"escaped signs take six each", "", 0, QString::fromUtf8("€€€"), QString::fromUtf8("€€")},
      {"a sign that no longer fits", "abcdefg", 7, QString::fromUtf8("€"), "abcdefg"},
      {"pasted in the middle, cut there", "abcdef", 3, QString::fromUtf8("€xyz"), QString::fromUtf8("abc€def")},
      {"beyond the basic plane takes twelve", "", 0, QString::fromUtf8("😀😀"), QString::fromUtf8("😀")},
      {"half a pair is never left", "a", 1, QString::fromUtf8("😀"), "a"},
      {"a backslash before u takes six", "", 0, "\\u\\u", "\\u\\"},
  };
  for (const auto& c : cases) {
    QLineEdit edit;
    comunits::LimitStoredLength(edit, 12);
    edit.setText(c.before);
    edit.setCursorPosition(c.cursor);
    edit.insert(c.inserted);
    EXPECT_EQ(S(edit.text()), S(c.after)) << c.name;
    EXPECT_LE(text::EscapedLength(S(edit.text())), 12u) << c.name;
  }
}

TEST(ConnectGuarded, TheBodyTakesTheSignalsArgumentsWhenItCanAndAFailureIsShownOverTheForm) {
  QDialog form;
  RadioGroupBox box(&form, "rgKind", "Вид", QStringList{"А", "Б"});
  int withId = -1;
  int withoutArguments = 0;
  comunits::ConnectGuarded(box.Buttons(), &QButtonGroup::idClicked, &form, [&](int id) { withId = id; });
  comunits::ConnectGuarded(box.Buttons(), &QButtonGroup::idClicked, &form, [&] { ++withoutArguments; });
  comunits::ConnectGuarded(box.Buttons(), &QButtonGroup::idClicked, &form,
                           [](int id) { throw std::runtime_error("отказ " + std::to_string(id)); });
  ModalScript script;
  box.Item(1)->click();
  EXPECT_EQ(withId, 1);
  EXPECT_EQ(withoutArguments, 1);
  EXPECT_EQ(script.Read(), std::vector<std::string>{"отказ 1"});
  EXPECT_EQ(script.unexpected, 1);  // the error box: no step was left for it
}

TEST(ConnectGuarded, TheConnectionDiesWithTheForm) {
  QPushButton button;
  int runs = 0;
  {
    QDialog form;
    comunits::ConnectGuarded(&button, &QPushButton::clicked, &form, [&] { ++runs; });
    button.click();
  }
  button.click();
  EXPECT_EQ(runs, 1);
}

TEST(RadioGroupBox, ItemsAreNamedByPositionAndTakeTheirPositionOrTheirOwnIds) {
  QDialog form;
  RadioGroupBox positional(&form, "rgChecks", "Отметки", QStringList{"Все", "Отмеченные", "Неотмеченные"}, 2);
  EXPECT_EQ(S(positional.objectName()), "rgChecks");
  EXPECT_EQ(S(positional.title()), "Отметки");
  EXPECT_EQ(positional.Count(), 3);
  EXPECT_EQ(positional.Selected(), 2);
  EXPECT_EQ(S(positional.Item(1)->objectName()), "rgChecks_1");
  EXPECT_EQ(S(positional.Item(1)->text()), "Отмеченные");

  RadioGroupBox stored(&form, "gbSource", "Источник", std::vector<RadioItem>{{1, "ЯД"}, {2, "TQN"}, {0, "Все"}});
  EXPECT_EQ(stored.Selected(), -1);  // none until one is chosen
  stored.SetSelected(0);
  EXPECT_EQ(stored.Selected(), 0);
  EXPECT_EQ(S(stored.Item(0)->objectName()), "gbSource_2");  // named by position, found by id
  stored.SetSelected(7);                                     // no such item: none is selected
  EXPECT_EQ(stored.Selected(), -1);
  EXPECT_EQ(stored.Item(7), nullptr);
}

TEST(RadioGroupBox, OnlyTheUsersChoiceSignalsAndNewTextsKeepTheChoice) {
  QDialog form;
  RadioGroupBox box(&form, "rgState", {}, QStringList(3, QString()), 0);
  std::vector<int> chosen;
  box.OnSelected(&form, [&](int id) { chosen.push_back(id); });
  box.SetSelected(1);
  EXPECT_TRUE(chosen.empty());
  box.Item(2)->click();
  EXPECT_EQ(chosen, std::vector<int>{2});
  box.SetTexts("Состояние", {"В работе", "Не в работе", "Все"});
  EXPECT_EQ(S(box.title()), "Состояние");
  EXPECT_EQ(S(box.Item(0)->text()), "В работе");
  EXPECT_EQ(box.Selected(), 2);

  box.OnSelected(&form, [](int) { throw std::runtime_error("Фильтр не применен"); });
  ModalScript script;
  box.Item(0)->click();
  EXPECT_EQ(chosen, (std::vector<int>{2, 0}));
  EXPECT_EQ(script.Read(), std::vector<std::string>{"Фильтр не применен"});
}

TEST(MakeFormAction, TheActionBelongsToTheFormAndRunsItsBodyUnderTheGuard) {
  QDialog form;
  int runs = 0;
  QAction* action = comunits::MakeFormAction(&form, "acRun", {}, QKeySequence(Qt::CTRL | Qt::Key_R), [&] { ++runs; });
  EXPECT_EQ(S(action->objectName()), "acRun");
  EXPECT_EQ(action->parent(), &form);
  EXPECT_TRUE(form.actions().contains(action));
  EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
  EXPECT_EQ(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
  action->trigger();
  EXPECT_EQ(runs, 1);

  QAction* idle = comunits::MakeFormAction(&form, "acIdle");
  EXPECT_TRUE(idle->shortcut().isEmpty());
  idle->trigger();  // no body: nothing happens

  QAction* failing =
      comunits::MakeFormAction(&form, "acFail", {}, {}, [] { throw std::runtime_error("Действие не выполнено"); });
  ModalScript script;
  failing->trigger();
  EXPECT_EQ(script.Read(), std::vector<std::string>{"Действие не выполнено"});
}

TEST(ButtonRow, ButtonsStandApartWithRoomForTheirCaptionsAndGlyphsWhereverTheRowIsPut) {
  struct Case {
    const char* ok;
    const char* cancel;
    bool centred;
    bool inTightLayout;  // a parent layout without spacing or margins, as a button panel has
  };
  for (const Case& c :
       {Case{"Применить", "Отменить", false, false}, Case{"OK", "Отмена", true, false},
        Case{"Применить", "Отменить", false, true}, Case{"Сохранить и отправить всем", "Отменить", false, true}}) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    if (c.inTightLayout) {
      layout->setSpacing(0);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    comunits::ButtonRow* row = comunits::OkCancelRow(dialog, c.ok, c.cancel, ok, cancel, c.centred);
    if (c.inTightLayout) {
      const int edge = dialog.style()->pixelMetric(QStyle::PM_LayoutRightMargin);
      row->setContentsMargins(edge, 0, edge, 0);
    }
    layout->addLayout(row);
    dialog.resize(500, 80);
    dialog.show();
    EXPECT_EQ(ButtonRowFaults(dialog), "") << c.ok;
    EXPECT_FALSE(ok->icon().isNull()) << c.ok;
    EXPECT_FALSE(cancel->icon().isNull()) << c.ok;
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(S(ok->objectName()) + " " + S(cancel->objectName()), "btnOK btnCancel");
    const int leftRoom = ok->x();
    const int rightRoom = dialog.width() - cancel->geometry().right();
    if (c.centred) {
      EXPECT_LE(std::abs(leftRoom - rightRoom), 2) << c.ok;
    } else {
      EXPECT_GT(leftRoom, rightRoom) << c.ok;
    }
  }
}

TEST(ButtonRow, OkRunsTheDialogsAcceptAndCancelItsReject) {
  for (const char* button : {"btnOK", "btnCancel"}) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    layout->addLayout(comunits::OkCancelRow(dialog, "OK", "Отмена", ok, cancel));
    dialog.show();
    dialog.findChild<QPushButton*>(button)->click();
    EXPECT_EQ(dialog.result(), std::string(button) == "btnOK" ? QDialog::Accepted : QDialog::Rejected) << button;
  }
}

// A tool bar written as its items: "|" a separator, a lower-case letter a button shown, an
// upper-case one a hidden button.
void FillBar(QToolBar& bar, const std::string& items) {
  for (char c : items) {
    if (c == '|') {
      bar.addSeparator();
    } else {
      bar.addAction(QString(QChar(c).toLower()))->setVisible(std::islower(static_cast<unsigned char>(c)) != 0);
    }
  }
}

// What the bar shows, in the same writing (hidden items left out).
std::string Shown(const QToolBar& bar) {
  std::string shown;
  for (const QAction* a : bar.actions()) {
    if (a->isVisible()) shown += a->isSeparator() ? "|" : S(a->text());
  }
  return shown;
}

TEST(ToolBarSeparators, ASeparatorIsShownOnlyBetweenTwoButtonsShown) {
  struct Case {
    const char* items;
    const char* shown;
  };
  for (const Case& c :
       {Case{"a|b", "a|b"}, Case{"|a|b|", "a|b"}, Case{"a||b", "a|b"}, Case{"a|B|c", "a|c"}, Case{"a|BCD|||e", "a|e"},
        Case{"AB|c|D", "c"}, Case{"a|b|C|D|", "a|b"}, Case{"A|B", ""}, Case{"|||", ""}}) {
    QToolBar bar;
    FillBar(bar, c.items);
    comunits::TidySeparators(bar);
    EXPECT_EQ(Shown(bar), c.shown) << c.items;
  }
}

TEST(ToolBarSeparators, AKeptBarFollowsButtonsShownHiddenAddedAndRemoved) {
  QToolBar bar;
  FillBar(bar, "a|B|c");
  comunits::KeepSeparatorsTidy(bar);
  EXPECT_EQ(Shown(bar), "a|c");
  QAction* b = bar.actions().at(2);
  b->setVisible(true);
  EXPECT_EQ(Shown(bar), "a|b|c");
  bar.actions().at(0)->setVisible(false);
  EXPECT_EQ(Shown(bar), "b|c");
  bar.removeAction(bar.actions().at(4));
  EXPECT_EQ(Shown(bar), "b");
  bar.addAction("d");
  EXPECT_EQ(Shown(bar), "b|d");
  comunits::KeepSeparatorsTidy(bar);  // once is enough: a second call adds nothing
  EXPECT_EQ(bar.findChildren<QObject*>("separatorTidy", Qt::FindDirectChildrenOnly).size(), 1);
}

// What each button of the bar shows: its caption ("a"), its glyph alone ("(a)"), nothing when the
// bar hides it behind its extension button ("-").
std::string Buttons(QToolBar& bar) {
  std::string shown;
  for (QAction* a : bar.actions()) {
    const auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(a));
    if (!button) continue;
    const std::string caption = S(a->text());
    if (!button->isVisibleTo(&bar)) {
      shown += "-";
    } else {
      shown += button->toolButtonStyle() == Qt::ToolButtonIconOnly ? "(" + caption + ")" : caption;
    }
    shown += " ";
  }
  return shown;
}

// What the bar of `window` (its only widget, in a QVBoxLayout) shows once the window gives it
// `room` pixels, each 20-letter caption written as its letter.
std::string ShownAt(QWidget& window, QToolBar& bar, int room) {
  const QMargins margins = window.layout()->contentsMargins();
  window.resize(room + margins.left() + margins.right(), 80);
  QApplication::processEvents();
  window.layout()->activate();
  QApplication::processEvents();
  std::string shown = Buttons(bar);
  for (const char letter : std::string("abcd")) {
    const std::string text(20, letter);
    for (auto at = shown.find(text); at != std::string::npos; at = shown.find(text))
      shown.replace(at, text.size(), 1, letter);
  }
  return shown;
}

// A captioned bar, the only widget of `window`, with a glyphed button of a 20-letter caption for
// each letter of `glyphed`.
QToolBar* CaptionedBar(QWidget& window, const char* glyphed) {
  auto* layout = new QVBoxLayout(&window);
  auto* bar = new QToolBar(&window);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(bar);
  QPixmap glyph(16, 16);
  glyph.fill(Qt::red);
  for (const char* name = glyphed; *name; ++name) bar->addAction(QIcon(glyph), QString(*name).repeated(20));
  return bar;
}

// A bar of three glyphed buttons and one without a glyph, each caption 20 letters long, in a window
// `width` wide; a kept bar fits itself as the window is resized.
TEST(ToolBarFit, ButtonsWithAGlyphShowItAloneFromTheLastBackUntilEveryButtonFits) {
  QWidget window;
  QToolBar* bar = CaptionedBar(window, "abc");
  bar->addAction(QString("d").repeated(20));
  // The room every caption needs, and one caption's, before the bar fits itself.
  const int full = bar->sizeHint().width();
  const auto* c = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().at(2)));
  const int caption = c->sizeHint().width() - c->iconSize().width();
  comunits::KeepToolBarFitted(*bar);
  window.show();
  const auto shownAt = [&](int room) { return ShownAt(window, *bar, room); };
  const int wide = full + 40;
  EXPECT_EQ(shownAt(wide), "a b c d ");
  // Room for all but the caption of one glyphed button, then of two.
  EXPECT_EQ(shownAt(full - caption / 2), "a b (c) d ");
  EXPECT_EQ(shownAt(full - caption - caption / 2), "a (b) (c) d ");
  EXPECT_EQ(shownAt(wide), "a b c d ") << "captions come back as the bar grows";
  EXPECT_EQ(bar->widgetForAction(bar->actions().at(2))->toolTip().toStdString(), std::string(20, 'c'))
      << "the caption stays the tool tip";
  // A bar too narrow even for the glyphs alone hides what does not fit: the tour finds it.
  EXPECT_NE(shownAt(120).find('-'), std::string::npos) << shownAt(120);
}

// A button the window shows as its glyph alone keeps it however wide the bar, and the rule shortens
// the captioned buttons before it; the marking trio is such a set of buttons.
TEST(ToolBarFit, AWindowsOwnGlyphOnlyButtonsStaySoAndTheRuleShortensTheOthers) {
  QWidget window;
  QToolBar* bar = CaptionedBar(window, "ab");
  auto* all = new QAction("x", &window);
  auto* none = new QAction("y", &window);
  auto* invert = new QAction("z", &window);
  comunits::AddMarkingActions(*bar, all, none, invert);
  comunits::KeepToolBarFitted(*bar);
  window.show();
  const auto shownAt = [&](int room) { return ShownAt(window, *bar, room); };
  EXPECT_EQ(shownAt(2000), "a b (x) (y) (z) ") << "the trio is glyphs alone on a wide bar";
  const int full = bar->sizeHint().width();
  EXPECT_EQ(shownAt(full - 20), "a (b) (x) (y) (z) ") << "the captioned buttons are shortened, not the trio";
  EXPECT_EQ(shownAt(2000), "a b (x) (y) (z) ") << "and the trio stays glyphs alone as the bar grows again";
  EXPECT_EQ(S(bar->widgetForAction(invert)->toolTip()), "z") << "its caption is the tool tip";
}

// The marking trio's glyphs read at a glance (at least 12 pixels each way) and differ from one
// another and from the tick and cross of apply and cancel, which also accept and refuse.
TEST(MarkingActions, TheTriosGlyphsAreLargeAndDifferFromApplyAndCancel) {
  const auto drawn = [](int id) {
    const QImage image = comunits::GlyphIcon(id).pixmap(16).toImage();
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
    return std::pair{image, box.size()};
  };
  const int trio[] = {comunits::kMarkAllGlyph, comunits::kClearMarksGlyph, comunits::kInvertMarksGlyph};
  for (int id : trio) {
    const auto [image, size] = drawn(id);
    EXPECT_GE(size.width(), 12) << id;
    EXPECT_GE(size.height(), 12) << id;
    for (int other : {comunits::ButtonRow::kApplyGlyph, comunits::ButtonRow::kCancelGlyph, comunits::kMarkAllGlyph,
                      comunits::kClearMarksGlyph, comunits::kInvertMarksGlyph}) {
      if (other != id) {
        EXPECT_NE(image, drawn(other).first) << id << " and " << other;
      }
    }
  }
  for (int id : {comunits::ButtonRow::kApplyGlyph, comunits::ButtonRow::kCancelGlyph}) {
    EXPECT_GE(drawn(id).second.width(), 9) << id;
    EXPECT_GE(drawn(id).second.height(), 9) << id;
  }
}

// A window sized for a wide monitor shrinks into the screen's available area with room for its
// title bar, never below what its controls need; one that fits keeps its size.
TEST(ScreenFit, AWindowLargerThanTheScreenShrinksIntoItWithItsTitleBar) {
  QWidget window;
  const QRect room = window.screen()->availableGeometry();
  const int bar = comunits::TitleBarAllowance(window);
  EXPECT_GT(bar, QFontMetrics(window.font()).height());
  window.resize(room.width() + 200, room.height());
  comunits::KeepWithinScreen(window, true);
  EXPECT_EQ(window.size(), QSize(room.width(), room.height() - bar));
  EXPECT_EQ(window.y(), room.top() + bar) << "placed at the area's centre below the title bar";
  window.resize(300, 200);
  comunits::KeepWithinScreen(window, false);
  EXPECT_EQ(window.size(), QSize(300, 200));
  window.setMinimumSize(room.width() + 50, 100);
  window.resize(room.width() + 100, 200);
  comunits::KeepWithinScreen(window, false);
  EXPECT_EQ(window.width(), room.width() + 50) << "what its controls need";
}

TEST(WindowMargins, AListWindowsClientAreaKeepsTheMarginADialogsOwnLayoutTakes) {
  QDialog dialog;
  auto* own = new QVBoxLayout(&dialog);
  auto* client = new QWidget(&dialog);
  own->addWidget(client);
  auto* clientLayout = new QVBoxLayout(client);
  comunits::SetWindowMargins(*clientLayout, &dialog);
  EXPECT_EQ(clientLayout->contentsMargins(), own->contentsMargins());
  EXPECT_EQ(comunits::WindowMargin(&dialog), own->contentsMargins().bottom());
  EXPECT_EQ(comunits::WindowMargin(client), own->contentsMargins().bottom()) << "asked of a child";
  EXPECT_EQ(comunits::WindowMargin(), own->contentsMargins().bottom()) << "asked of no window";
}

TEST(ColourLegend, EachCaptionStandsBesideItsColourOneUnderTheOtherInTheOrderGiven) {
  const std::vector<QColor> colours{QColor(206, 206, 255), QColor(255, 255, 128), QColor(221, 255, 221)};
  for (const QSize square : {QSize(28, 16), QSize()}) {
    comunits::ColourLegend legend(nullptr, colours, square);
    legend.SetCaptions({"Пополнение", "Списание", "Изменение лимита"});
    legend.resize(300, 100);
    legend.layout()->activate();
    ASSERT_EQ(legend.Count(), 3);
    for (int entry = 0; entry < 3; ++entry) {
      const QLabel* caption = legend.Caption(entry);
      const QLabel* box = legend.Square(entry);
      const QLabel* coloured = square.isValid() ? box : caption;
      ASSERT_NE(coloured, nullptr);
      EXPECT_EQ(coloured->palette().color(QPalette::Window), colours[entry]) << entry;
      EXPECT_TRUE(coloured->autoFillBackground());
      if (square.isValid()) {
        EXPECT_EQ(box->size(), square);
        EXPECT_LT(box->geometry().right(), caption->geometry().left()) << "the caption beside its square";
      } else {
        EXPECT_EQ(box, nullptr);
        EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(Qt::black));
      }
      if (entry > 0) {
        EXPECT_GT(caption->y(), legend.Caption(entry - 1)->geometry().bottom()) << entry;
      }
    }
    EXPECT_EQ(S(legend.Caption(2)->text()), "Изменение лимита");
  }
}

TEST(ColourLegend, CaptionsComeOnePerColour) {
  comunits::ColourLegend legend(nullptr, {Qt::red, Qt::green}, QSize(16, 16));
  try {
    legend.SetCaptions({"один"});
    FAIL() << "a caption short";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "ColourLegend: one caption per colour");
  }
  EXPECT_TRUE(legend.Caption(0)->text().isEmpty());
}

TEST(QtText, AVocabularyTextKeepsItsLetters) {
  EXPECT_EQ(comunits::Q("Управление заявками"), QString::fromUtf8("Управление заявками"));
  EXPECT_TRUE(comunits::Q("").isEmpty());
}

TEST(OpenDesktopUrl, TheStandInGetsThePathAndAnswersForTheDesktopAndTheOneBeforeComesBack) {
  DesktopOpened outer;
  {
    DesktopOpened inner;
    inner.opens = false;
    EXPECT_FALSE(comunits::OpenDesktopUrl("/tmp/report.pdf"));
    EXPECT_EQ(inner.paths, std::vector<QString>{"/tmp/report.pdf"});
  }
  EXPECT_TRUE(comunits::OpenDesktopUrl("/tmp/Отчет.csv"));
  EXPECT_EQ(outer.paths, std::vector<QString>{"/tmp/Отчет.csv"});
}

}  // namespace
}  // namespace jvr::test

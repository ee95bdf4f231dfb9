// The tour's checks on windows planted to fail them: a window is pictured and checked at the size it
// opens, not at a larger one, and what an operator would miss there fails its stop.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

#include "ComUnits/widgets/ToolBarFit.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"

namespace jvr::tour {
namespace {

// A dialog whose bar of four actions without glyphs needs `captions` wide captions, opened `width`
// wide; the bar keeps itself fitted as the windows' bars do.
std::unique_ptr<QDialog> BarWindow(int width, int captions) {
  auto window = std::make_unique<QDialog>();
  window->setObjectName("planted");
  window->setWindowTitle("planted");
  auto* layout = new QVBoxLayout(window.get());
  auto* bar = new QToolBar(window.get());
  bar->setObjectName("tbPlanted");
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  for (const char* name : {"a", "b", "c", "d"}) bar->addAction(QString(name).repeated(captions));
  comunits::KeepToolBarFitted(*bar);
  layout->addWidget(bar);
  layout->addStretch(1);
  window->resize(width, 200);
  return window;
}

struct ShotCase {
  const char* name;
  int width;           // the size the window opens at
  int captions;        // letters of each of the bar's four captions
  int largerWidth;     // a second picture at this width, 0 for none
  const char* missed;  // what the check names, "" when nothing
};

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class Shots : public ::testing::TestWithParam<ShotCase> {};

TEST_P(Shots, AreTakenAtTheSizeTheWindowOpensAndFailOnWhatItHides) {
  const ShotCase& c = GetParam();
  const test::TempDir out;
  Shooter shooter(out.path().string());
  auto window = BarWindow(c.width, c.captions);
  shooter.Shoot(*window, "Planted", "opened");
  EXPECT_EQ(window->width(), c.width) << "pictured at the size it opens, not grown to its size hint";
  EXPECT_EQ(shooter.pictures().back().width, c.width);
  if (c.largerWidth > 0) shooter.ShootAt(*window, QSize(c.largerWidth, 200), "Planted", "larger");
  const std::string missed = shooter.TakeMissed();
  if (*c.missed == '\0') {
    EXPECT_EQ(missed, "");
  } else {
    EXPECT_NE(missed.find(c.missed), std::string::npos) << missed;
  }
  EXPECT_EQ(shooter.TakeMissed(), "") << "told once";
  EXPECT_FALSE(QImage(QString::fromStdString((out / "Planted/opened.png").string())).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Tour, Shots,
    ::testing::Values(ShotCase{"everything in view", 500, 8, 0, ""},
                      // Room for the captions only at the larger size: the opening size hides two.
                      ShotCase{"a hidden action at the opening size", 300, 12, 700,
                               "Planted/opened: the tool bar tbPlanted hides \"cccccccccccc\", \"dddddddddddd\""},
                      ShotCase{"a larger picture that still hides", 500, 30, 600, "Planted/larger: the tool bar"}),
    [](const ::testing::TestParamInfo<ShotCase>& info) {
      std::string name;
      for (const char* at = info.param.name; *at; ++at)
        name += std::isalnum(static_cast<unsigned char>(*at)) ? *at : '_';
      return name;
    });

// A window that opens larger than the screen's available area with its title bar fails, wherever
// its stop shoots it.
TEST(Shots, AWindowBeyondTheScreenFails) {
  const test::TempDir out;
  Shooter shooter(out.path().string());
  auto window = BarWindow(300, 2);
  const QSize room = window->screen()->availableSize();
  window->resize(room.width() + 40, 200);
  shooter.Shoot(*window, "Planted", "wide");
  EXPECT_NE(shooter.TakeMissed().find("Planted/wide: the window is " + std::to_string(room.width() + 40) + "x"),
            std::string::npos);
  auto tall = BarWindow(300, 2);
  tall->resize(300, room.height());
  shooter.Shoot(*tall, "Planted", "tall");
  EXPECT_NE(shooter.TakeMissed().find("with its title bar"), std::string::npos)
      << "a window as tall as the screen has no room for its title bar";
}

// A push button cut by the window's edge, or by the panel it stands in, fails; one in view does not.
TEST(Shots, AButtonCutByAnEdgeFails) {
  const test::TempDir out;
  Shooter shooter(out.path().string());
  QDialog window;
  window.setWindowTitle("planted");
  window.resize(300, 200);
  auto* panel = new QWidget(&window);
  panel->setGeometry(0, 0, 150, 200);
  auto* inPanel = new QPushButton("Отчет", panel);
  inPanel->setGeometry(10, 10, 100, 30);
  auto* beyond = new QPushButton("Выход", &window);
  beyond->setGeometry(10, 150, 100, 30);
  shooter.Shoot(window, "Planted", "buttons");
  EXPECT_EQ(shooter.TakeMissed(), "");
  inPanel->move(100, 10);
  beyond->move(250, 150);
  shooter.Shoot(window, "Planted", "buttons");
  EXPECT_EQ(shooter.TakeMissed(), "Planted/buttons: the button \"Отчет\" is cut; the button \"Выход\" is cut");
}

}  // namespace
}  // namespace jvr::tour

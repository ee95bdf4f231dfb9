// The main of every Qt test binary: widgets run offscreen, whatever the caller's display, the
// framework is registered as the programs' application object registers it, and nothing opens on
// the desktop (a test that looks at what would have opened sets its own jvr::test::DesktopOpened).
#include <cstdlib>

#include <gtest/gtest.h>
#include <QApplication>

#include "ComUnits/griddialogs/Gridmesk.h"
#include "tests/testutils/ModalScript.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  jvr::comunits::RegisterGridDialogs();
  jvr::test::DesktopOpened nothingOpens;
  return RUN_ALL_TESTS();
}

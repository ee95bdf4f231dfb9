// The main of every Qt test binary: widgets run offscreen, whatever the caller's display, and the
// framework is registered as the programs' application object registers it.
#include <cstdlib>

#include <gtest/gtest.h>
#include <QApplication>

#include "ComUnits/griddialogs/Gridmesk.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  jvr::comunits::RegisterGridDialogs();
  return RUN_ALL_TESTS();
}

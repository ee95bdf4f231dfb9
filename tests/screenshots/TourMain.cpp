// admin_screenshot_tour [OUT_FOLDER]: renders every window and dialog of the administration
// programs offscreen into OUT_FOLDER/<program>/<window>.png (default: build/screenshots) with an
// index page, so that people can look at them.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QFont>

#include "ComUnits/griddialogs/Gridmesk.h"
#include "tests/screenshots/Tour.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 9));
  jvr::comunits::RegisterGridDialogs();
  const std::string out = argc > 1 ? argv[1] : JVR_SCREENSHOT_DIR;
  jvr::tour::Shooter shooter(out);
  int failed = 0;
  for (const auto& stop : jvr::tour::Stops()) {
    try {
      stop.run(shooter);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", stop.name.c_str(), e.what());
      ++failed;
    }
  }
  shooter.WriteIndex();
  std::printf("%zu pictures in %s\n", shooter.pictures().size(), out.c_str());
  return failed == 0 ? 0 : 1;
}

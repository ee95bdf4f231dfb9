// admin_screenshot_tour [OUT_FOLDER]: renders every window and dialog of the administration
// programs offscreen into OUT_FOLDER/<program>/<window>.png (default: build/screenshots) with an
// index page, so that people can look at them.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>

#include "ComUnits/griddialogs/Gridmesk.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/ModalScript.h"

namespace {

// The offscreen platform's own screen is 800 by 600, where message boxes wrap as an operator's
// screen would not: the tour draws on a screen of an office monitor's size, the smallest one in
// common use (1366 by 768), and every window must fit it (a stop whose picture does not fails).
constexpr char kScreen[] = R"({"screens": [{"name": "Tour", "x": 0, "y": 0, "width": 1366, "height": 768,
                                            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

QString WriteScreenConfig(const QTemporaryDir& dir) {
  const QString path = dir.filePath("screen.json");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(kScreen) < 0) return {};
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  const QTemporaryDir dir;
  const QString screen = WriteScreenConfig(dir);
  const QByteArray platform = screen.isEmpty() ? "offscreen" : "offscreen:configfile=" + screen.toUtf8();
  ::setenv("QT_QPA_PLATFORM", platform.constData(), 1);
  QApplication app(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 9));
  jvr::comunits::RegisterGridDialogs();  // as the programs' application object does
  const std::string out = argc > 1 ? argv[1] : JVR_SCREENSHOT_DIR;
  jvr::tour::Shooter shooter(out);
  jvr::test::DesktopOpened opened;  // no file of the tour opens on a desktop
  int failed = 0;
  jvr::tour::CancelUnexpectedDialogs();
  for (const auto& stop : jvr::tour::Stops()) {
    std::string failure;
    try {
      stop.run(shooter);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (const std::string unexpected = jvr::tour::TakeUnexpectedDialogs(); !unexpected.empty())
      failure += (failure.empty() ? "" : "; ") + ("unexpected dialogs: " + unexpected);
    if (const std::string missed = shooter.TakeMissed(); !missed.empty())
      failure += (failure.empty() ? "" : "; ") + ("not all in view: " + missed);
    if (!failure.empty()) {
      std::fprintf(stderr, "%s: %s\n", stop.name.c_str(), failure.c_str());
      ++failed;
    }
  }
  shooter.WriteIndex();
  std::printf("%zu pictures in %s\n", shooter.pictures().size(), out.c_str());
  for (const QString& path : opened.paths) std::printf("would open %s\n", path.toUtf8().constData());
  return failed == 0 ? 0 : 1;
}

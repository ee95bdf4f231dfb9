#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QSize>

#include "ComUnits/dialogs/ModalRun.h"

class QMenu;
class QWidget;

namespace jvr::comunits {
class TTranslator;
}  // namespace jvr::comunits

namespace jvr::tour {

// Saves pictures of windows into <out>/<program>/<window>.png and lists them for the index page.
class Shooter {
 public:
  explicit Shooter(std::string outFolder) : out_(std::move(outFolder)) {}

  // Shows the window offscreen as the program opens it (a window already shown as it stands) and
  // saves its picture (frame excluded). A window larger than the screen's available area, with a
  // push button cut by an edge or a tool bar that hides an action, is noted as missed: what the
  // operator meets when it opens.
  void Shoot(QWidget& window, const std::string& program, const std::string& name, const std::string& caption = {});
  // A second picture of a window the operator may make larger to see more of its content: resized
  // to `size` (never below what its controls need), shot and checked as Shoot does.
  void ShootAt(QWidget& window, QSize size, const std::string& program, const std::string& name,
               const std::string& caption = {});
  // Lists a file the tour left under <out> (a workbook, say) as a link of the index page.
  void LinkFile(const std::string& program, const std::string& path, const std::string& caption);
  // Writes <out>/index.html with every picture taken and every file linked.
  void WriteIndex() const;
  [[nodiscard]] const std::string& out() const noexcept { return out_; }
  // What the pictures taken since the last call miss ("<program>/<window>: <what>; ..."), empty
  // when nothing.
  [[nodiscard]] std::string TakeMissed();

  struct Picture {
    std::string program;
    std::string name;
    std::string caption;
    int width = 0;
    int height = 0;
  };
  [[nodiscard]] const std::vector<Picture>& pictures() const noexcept { return pictures_; }

 private:
  void Save(QWidget& window, const std::string& program, const std::string& name, const std::string& caption);

  struct Link {
    std::string program;
    std::string path;  // relative to <out>
    std::string caption;
  };
  std::string out_;
  std::string missed_;
  std::vector<Picture> pictures_;
  std::vector<Link> links_;
};

// One stop of the tour: makes its windows and shoots them.
struct Stop {
  std::string name;
  std::function<void(Shooter&)> run;
};

// The stops, in the order they were added; each program's file adds its own.
std::vector<Stop>& Stops();
struct AddStop {
  AddStop(std::string name, std::function<void(Shooter&)> run) { Stops().push_back({std::move(name), std::move(run)}); }
};

// Answers the modal dialogs while it lives; the answerer before it comes back when it goes.
class AnswerModals {
 public:
  explicit AnswerModals(comunits::ModalAnswerer answerer) : before_(comunits::SetModalAnswerer(std::move(answerer))) {}
  ~AnswerModals() { comunits::SetModalAnswerer(std::move(before_)); }
  AnswerModals(const AnswerModals&) = delete;
  AnswerModals& operator=(const AnswerModals&) = delete;

 private:
  comunits::ModalAnswerer before_;
};

// Between the answers a stop gives, a dialog no stop expects (the error box of a database that
// cannot be reached, a login window) is cancelled and its words kept, so that the stop fails at once
// with the reason instead of waiting for a person. Installed once for the whole tour.
void CancelUnexpectedDialogs();
// The dialogs cancelled so since the last call ("<name>: <text>; ..."), empty when none.
std::string TakeUnexpectedDialogs();

// Shoots the next modal dialog(s) of `call` instead of running them for a person: each is shot
// under its object name (or the names given, in order) and answered with `answer`.
void ShootModal(Shooter& shooter, const std::string& program, const std::vector<std::string>& names, int answer,
                const std::function<void()>& call);

// Runs `body` with a program's words in English: `install` gives the translator the program's
// vocabulary, whose English file "<program>_English.ini" lies in `folder`. The built-in texts come
// back afterwards, for the stops that follow.
void InEnglish(const std::function<void(comunits::TTranslator&)>& install, const std::string& program,
               const std::string& folder, const std::function<void()>& body);

// Picks English in a main window's language menu, as an operator would; throws when the menu offers
// no English.
void ChooseEnglish(const QMenu& languages);

}  // namespace jvr::tour

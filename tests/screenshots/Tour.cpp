#include "tests/screenshots/Tour.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>
#include <QToolBar>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <utility>

#include "ComUnits/Languages.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/texts/UILanguage.h"
#include "ComUnits/widgets/ScreenFit.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::tour {
namespace {

// What an operator would miss in the picture of `window`, a window `picture` large with its title
// bar: the window larger than the screen's available area, a push button cut by an edge of the
// window or of a panel it stands in, a tool bar that hides an action behind its extension button.
// Empty when nothing is missed.
std::string Missed(const QWidget& window, QSize picture) {
  std::string missed;
  if (window.isWindow() && window.screen()) {
    const QSize room = window.screen()->availableSize();
    if (picture.width() > room.width() || picture.height() > room.height()) {
      missed += "the window is " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) +
                " with its title bar, the screen's available area " + std::to_string(room.width()) + "x" +
                std::to_string(room.height()) + "; ";
    }
  }
  // A push button shown only in part: beyond the window's edge or clipped by a panel it stands in.
  for (const QPushButton* button : window.findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(&window)) continue;
    const QRect whole(button->mapTo(&window, QPoint()), button->size());
    QRect shown = whole & window.rect();
    for (const QWidget* parent = button->parentWidget(); parent && parent != &window; parent = parent->parentWidget())
      shown &= QRect(parent->mapTo(&window, QPoint()), parent->size());
    if (shown != whole) {
      missed += "the button \"" + (button->text().isEmpty() ? button->objectName() : button->text()).toStdString() +
                "\" is cut; ";
    }
  }
  for (const QToolBar* bar : window.findChildren<QToolBar*>()) {
    if (!bar->isVisibleTo(&window)) continue;
    std::string hidden;
    for (QAction* action : bar->actions()) {
      if (action->isSeparator() || !action->isVisible()) continue;
      const QWidget* button = bar->widgetForAction(action);
      if (button && button->isVisibleTo(bar)) continue;
      hidden += (hidden.empty() ? "\"" : ", \"") +
                (action->text().isEmpty() ? action->objectName() : action->text()).toStdString() + "\"";
    }
    if (!hidden.empty()) missed += "the tool bar " + bar->objectName().toStdString() + " hides " + hidden + "; ";
  }
  if (!missed.empty()) missed.resize(missed.size() - 2);
  return missed;
}

}  // namespace

std::vector<Stop>& Stops() {
  static std::vector<Stop> stops;
  return stops;
}

void Shooter::Shoot(QWidget& window, const std::string& program, const std::string& name, const std::string& caption) {
  window.ensurePolished();
  if (window.isWindow()) {
    // Shown as the program shows it: at the size the window chose for itself or, when it chose
    // none, at the one Qt gives it from its size hint; never below what its controls need.
    if (!window.isVisible()) window.show();
  } else {
    window.adjustSize();
    window.show();
  }
  QApplication::processEvents();
  Save(window, program, name, caption);
}

void Shooter::ShootAt(QWidget& window, QSize size, const std::string& program, const std::string& name,
                      const std::string& caption) {
  window.ensurePolished();
  window.resize(size.expandedTo(window.minimumSizeHint()));
  window.show();
  QApplication::processEvents();
  Save(window, program, name, caption);
}

void Shooter::Save(QWidget& window, const std::string& program, const std::string& name, const std::string& caption) {
  // The offscreen platform draws no window frame: a title bar is drawn above the window so that
  // its caption can be checked too.
  const int bar = window.isWindow() ? comunits::TitleBarAllowance(window) : 0;
  const QString folder = QString::fromStdString(out_ + "/" + program);
  QDir().mkpath(folder);
  const QPixmap content = window.grab();
  QPixmap picture(content.width(), content.height() + bar);
  picture.fill(QColor(0x2b, 0x57, 0x9a));
  {
    QPainter painter(&picture);
    painter.drawPixmap(0, bar, content);
    if (bar > 0) {
      painter.setPen(Qt::white);
      QFont font = QApplication::font();
      font.setBold(true);
      painter.setFont(font);
      painter.drawText(QRect(8, 0, content.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
    }
  }
  const QString file = folder + "/" + QString::fromStdString(name) + ".png";
  if (!picture.save(file, "PNG")) throw std::runtime_error("Cannot save " + file.toStdString());
  pictures_.push_back({program, name, caption.empty() ? window.windowTitle().toStdString() : caption, picture.width(),
                       picture.height()});
  // Every window must fit the tour's screen and show every action of its tool bars: the picture is
  // kept, and the stop fails once it has run.
  if (const std::string missed = Missed(window, picture.size()); !missed.empty())
    missed_ += program + "/" + name + ": " + missed + "; ";
}

std::string Shooter::TakeMissed() {
  std::string missed = std::exchange(missed_, std::string());
  if (!missed.empty()) missed.resize(missed.size() - 2);
  return missed;
}

void Shooter::WriteIndex() const {
  QFile file(QString::fromStdString(out_ + "/index.html"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("Cannot write the index");
  QTextStream html(&file);
  html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Windows of the administration programs</title>"
          "<style>body{font-family:sans-serif} figure{display:inline-block;margin:12px;vertical-align:top}"
          "img{border:1px solid #888}</style></head><body>\n";
  std::string program;
  for (const auto& p : pictures_) {
    if (p.program != program) {
      program = p.program;
      html << "<h2>" << QString::fromStdString(program).toHtmlEscaped() << "</h2>\n";
    }
    const QString src = QString::fromStdString(p.program + "/" + p.name + ".png");
    html << "<figure><img src=\"" << src.toHtmlEscaped() << "\" width=\"" << p.width << "\" height=\"" << p.height
         << "\"><figcaption>" << QString::fromStdString(p.name).toHtmlEscaped() << ": "
         << QString::fromStdString(p.caption).toHtmlEscaped() << "</figcaption></figure>\n";
  }
  if (!links_.empty()) html << "<h2>Files</h2>\n<ul>\n";
  for (const auto& link : links_) {
    html << "<li>" << QString::fromStdString(link.program).toHtmlEscaped() << ": <a href=\""
         << QString::fromStdString(link.path).toHtmlEscaped() << "\">"
         << QString::fromStdString(link.path).toHtmlEscaped() << "</a> "
         << QString::fromStdString(link.caption).toHtmlEscaped() << "</li>\n";
  }
  if (!links_.empty()) html << "</ul>\n";
  html << "</body></html>\n";
}

void Shooter::LinkFile(const std::string& program, const std::string& path, const std::string& caption) {
  links_.push_back({program, path, caption});
}

namespace {

std::string& Unexpected() {
  static std::string dialogs;
  return dialogs;
}

}  // namespace

void CancelUnexpectedDialogs() {
  comunits::SetModalAnswerer([](QDialog& dialog) {
    const QString text = test::ModalScript::MessageText(dialog);
    Unexpected() += dialog.objectName().toStdString() + " \"" + dialog.windowTitle().toStdString() + "\"" +
                    (text.isEmpty() ? std::string() : ": " + text.simplified().toStdString()) + "; ";
    return static_cast<int>(QDialog::Rejected);
  });
}

std::string TakeUnexpectedDialogs() { return std::exchange(Unexpected(), std::string()); }

void ShootModal(Shooter& shooter, const std::string& program, const std::vector<std::string>& names, int answer,
                const std::function<void()>& call) {
  std::size_t next = 0;
  const AnswerModals answers([&](QDialog& dialog) {
    const std::string name = next < names.size() ? names[next] : dialog.objectName().toStdString();
    ++next;
    shooter.Shoot(dialog, program, name);
    return answer;
  });
  call();
}

void InEnglish(const std::function<void(comunits::TTranslator&)>& install, const std::string& program,
               const std::string& folder, const std::function<void()>& body) {
  comunits::TTranslator& translator = comunits::Translator();
  install(translator);
  translator.LoadLanguages(program, folder);
  struct Restore {
    std::string program;
    ~Restore() {
      comunits::Translator().LoadLanguages(program, "/nonexistent");
      comunits::Translator().ResetTexts();
    }
  } restore{program};
  translator.SelectLanguage(comres::kLangEnglish);
  body();
}

void ChooseEnglish(const QMenu& languages) {
  for (QAction* entry : languages.actions()) {
    if (entry->data().toInt() == comres::kLangEnglish) {
      entry->trigger();
      return;
    }
  }
  throw std::runtime_error("the language menu offers no English");
}

}  // namespace jvr::tour

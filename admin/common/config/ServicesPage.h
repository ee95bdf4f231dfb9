#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

class QAction;
class QLabel;

namespace jvr::comunits {
class TSvcActionSet;
class TSvcControler;
}  // namespace jvr::comunits

namespace jvr::admincommon {

// The program's words on the services page.
struct ServicesPageTexts {
  const std::string& inCaption;   // the import service's row
  const std::string& outCaption;  // the export service's row
  const std::string& start;
  const std::string& stop;
  const std::string& startHint;
  const std::string& stopHint;
};

// The services page of an exchange-settings dialog: a row for each of the side's two services with
// its state and its Start and Stop buttons, the import service's row first.
class ServicesPage : public QWidget {
 public:
  // `actionPrefix` names the actions: prefix + "InStart", "InStop", "OutStart", "OutStop".
  ServicesPage(const ServicesPageTexts& texts, std::string_view actionPrefix, QWidget* parent = nullptr);

  void ApplyTexts();
  void ShowSides(bool in, bool out);

  // Binds a controller to the row of its service (the import service's when `in`): its state
  // label, its actions, the English state texts and the service name; `beforeStart` runs before the
  // controller starts the service.
  void Bind(bool in, comunits::TSvcControler& controler, std::string_view serviceName,
            std::function<void()> beforeStart);

  struct Row {
    QWidget* holder = nullptr;
    QLabel* caption = nullptr;
    QLabel* state = nullptr;
    comunits::TSvcActionSet* actions = nullptr;
    QAction* start = nullptr;
    QAction* stop = nullptr;
  };
  Row in;
  Row out;

 private:
  ServicesPageTexts texts_;

  Row MakeRow(const std::string& namePrefix);
};

}  // namespace jvr::admincommon

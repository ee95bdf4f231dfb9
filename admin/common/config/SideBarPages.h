#pragma once

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QBoxLayout;
class QListWidget;
class QStackedWidget;
class QWidget;

namespace jvr::admincommon {

// The pages of an exchange-settings dialog and the side bar that selects them (the page tabs are
// hidden): each side-bar item carries its page number, the order of AddPage.
class SideBarPages {
 public:
  struct Item {
    const std::string* caption;  // the program's word
    int page;
  };

  // The side bar and the page stack, children of `owner`, side by side in `body`.
  SideBarPages(QWidget& owner, QBoxLayout& body);

  // Adds the next page.
  void AddPage(QWidget* page);
  // The side bar holds these items; the first becomes current.
  void SetItems(const std::vector<Item>& items);
  // The captions again from the program's words.
  void ApplyTexts();
  // Selects the side-bar item of the page (when it is there).
  void ShowPage(int page);
  [[nodiscard]] int CurrentPage() const;
  [[nodiscard]] QStringList Captions() const;

  // Called after another page is shown.
  std::function<void()> onPageShown;

  QListWidget* sideBar = nullptr;
  QStackedWidget* pages = nullptr;
};

}  // namespace jvr::admincommon

/*
 * Keeps a side bar and a page stack in step: choosing an item shows the stack page stored in that
 * item and then calls onPageShown.
 */
#include "admin/common/config/SideBarPages.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QStackedWidget>
#include <QVariant>

#include "ComUnits/dialogs/QtText.h"

namespace jvr::admincommon {

namespace {

constexpr int kPageRole = Qt::UserRole;
constexpr int kCaptionRole = Qt::UserRole + 1;

}  // namespace

SideBarPages::SideBarPages(QWidget& owner, QBoxLayout& body) {
  sideBar = new QListWidget(&owner);
  sideBar->setObjectName("lvSideBar");
  sideBar->setFixedWidth(170);
  sideBar->setSpacing(2);
  body.addWidget(sideBar);
  pages = new QStackedWidget(&owner);
  body.addWidget(pages, 1);
  QObject::connect(sideBar, &QListWidget::currentRowChanged, pages, [this](int row) {
    // A cleared list reports row -1, and then no page is switched.
    if (row < 0) return;
    pages->setCurrentIndex(sideBar->item(row)->data(kPageRole).toInt());
    if (onPageShown) onPageShown();
  });
}

void SideBarPages::AddPage(QWidget* page) { pages->addWidget(page); }

void SideBarPages::SetItems(const std::vector<Item>& items) {
  sideBar->clear();
  for (const auto& [caption, page] : items) {
    auto* item = new QListWidgetItem(comunits::Q(*caption), sideBar);
    item->setData(kPageRole, page);
    // The caption's address is stored so that ApplyTexts can reread the word; the string must
    // outlive the item.
    item->setData(kCaptionRole, QVariant::fromValue(static_cast<const void*>(caption)));
    item->setSizeHint(QSize(0, 34));
  }
  // Selecting row 0 goes through currentRowChanged, which shows the first item's page.
  sideBar->setCurrentRow(0);
}

void SideBarPages::ApplyTexts() {
  for (int row = 0; row < sideBar->count(); ++row) {
    QListWidgetItem* item = sideBar->item(row);
    item->setText(comunits::Q(*static_cast<const std::string*>(item->data(kCaptionRole).value<const void*>())));
  }
}

void SideBarPages::ShowPage(int page) {
  for (int row = 0; row < sideBar->count(); ++row) {
    // This matches on the page number, not the row, because items may list pages in any order; a
    // page that is not listed selects nothing.
    if (sideBar->item(row)->data(kPageRole).toInt() == page) {
      sideBar->setCurrentRow(row);
      return;
    }
  }
}

// This is the stack's index, which follows the AddPage order, not the side-bar row.
int SideBarPages::CurrentPage() const { return pages->currentIndex(); }

QStringList SideBarPages::Captions() const {
  QStringList captions;
  for (int row = 0; row < sideBar->count(); ++row) captions << sideBar->item(row)->text();
  return captions;
}

}  // namespace jvr::admincommon

#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ComUnits/forms/MainJvr.h"
#include "admin/web/news/NewsCalls.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace jvr::comunits {
class DBNavigator;
}

namespace jvr::webadmin {

class TdmMain;

// The members of one subscriber group: on the tab "Эмитенты" the free emitents and the group's,
// on "Клиенты" the free clients of the chosen emitent and the group's clients. The marked rows of a
// list move into the group (">") or out of it ("<") in one unit of work; a refused move stores none
// of them, is shown, and both lists of the tab are read again.
class TfmSubscriberSelect : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  // The four lists, in the order of lists_.
  enum List { Clients, SubClnt, Emt, SubEmt };

  TfmSubscriberSelect(QWidget* owner, TdmMain& dm, std::int64_t groupId, const std::string& caption);
  ~TfmSubscriberSelect() override;

  void FormCreate() override;
  void SetTexts();
  // Reads the emitents, chooses the main window's current one, reads the four lists; tab 0.
  void FormShow();
  // The chosen emitent changed: only the free clients are read again.
  void dsEmitentDataChange();

  void actIncludeClientInGroupExecute();
  void actExcludeClientFromGroupExecute();
  void actIncludeEmtInGroupExecute();
  void actExcludeEmtFromGroupExecute();

  [[nodiscard]] std::int64_t GroupId() const noexcept { return groupId_; }
  [[nodiscard]] data::DataSet* ListData(List list) const { return lists_[list].data; }
  [[nodiscard]] QAction* MarkAction(List list, int which) const { return lists_[list].marks[which]; }

  data::DataSet* oqEmitentSelect;
  data::DataSet* ospGetClientList;
  data::DataSet* qrySubscribedClients;
  data::DataSet* ospGetEmtList;
  data::DataSet* qrySubEmtList;
  QTabWidget* pgcMain;
  QLabel* lblEmitent;
  QComboBox* cbEmitent;
  comunits::DBGrid* dbgClients;
  comunits::DBGrid* dbgSubscribedClients;
  comunits::DBGrid* dbgEmtList;
  comunits::DBGrid* dbgSubscribedEmt;
  QPushButton* btnIncludeClient;
  QPushButton* btnExcludeClient;
  QPushButton* btnIncludeEmt;
  QPushButton* btnExcludeEmt;
  QPushButton* btnClose;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct ListWidgets {
    data::DataSet* data = nullptr;
    comunits::DBGrid* grid = nullptr;
    comunits::DBNavigator* navigator = nullptr;
    std::array<QAction*, 3> marks{};  // check all, uncheck all, invert
  };

  TdmMain& dm_;
  std::int64_t groupId_;
  std::string caption_;
  std::array<ListWidgets, 4> lists_;
  bool shown_ = false;
  bool filling_ = false;

  QWidget* MakeList(QWidget* parent, List list, const char* prefix, data::DataSet* data, const char* gridName);
  QWidget* MakeTab(List left, List right, QPushButton*& include, QPushButton*& exclude, const char* includeName,
                   const char* excludeName);
  void ApplyColumns();
  // Moves the marked rows of `source` into the group or out of it; `other` is the tab's other list.
  void MoveMarked(List source, List other, MemberKind kind, bool include);
  void ToggleMark(List list);
  [[nodiscard]] QVariant ChosenEmitent() const;
};

}  // namespace jvr::webadmin

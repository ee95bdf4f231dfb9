#include "ComUnits/forms/Glyphs.h"

#include <QApplication>
#include <QStyle>

namespace jvr {

QIcon FrameworkGlyph(int resId) {
  QStyle* style = QApplication::style();
  switch (resId) {
    case 51:
      return style->standardIcon(QStyle::SP_DialogApplyButton);
    case 52:
      return style->standardIcon(QStyle::SP_DialogCancelButton);
    case 53:
      return style->standardIcon(QStyle::SP_DialogCloseButton);
    case 101:
      return style->standardIcon(QStyle::SP_MediaSkipBackward);
    case 102:
      return style->standardIcon(QStyle::SP_MediaSeekBackward);
    case 103:
      return style->standardIcon(QStyle::SP_MediaSeekForward);
    case 104:
      return style->standardIcon(QStyle::SP_MediaSkipForward);
    case 105:
      return style->standardIcon(QStyle::SP_BrowserReload);
    case 106:
      return style->standardIcon(QStyle::SP_FileDialogNewFolder);
    case 107:
      return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 108:
      return style->standardIcon(QStyle::SP_TrashIcon);
    case 109:
      return style->standardIcon(QStyle::SP_DialogSaveButton);
    case 110:
      return style->standardIcon(QStyle::SP_DialogDiscardButton);
    default:
      return {};
  }
}

}  // namespace jvr

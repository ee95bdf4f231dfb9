#include "ComUnits/dialogs/ModalRun.h"

#include <QDialog>
#include <QFileDialog>

namespace jvr::comunits {
namespace {

ModalAnswerer& Answerer() {
  static ModalAnswerer answerer;
  return answerer;
}

FileAnswerer& Files() {
  static FileAnswerer answerer;
  return answerer;
}

}  // namespace

void SetModalAnswerer(ModalAnswerer answerer) { Answerer() = std::move(answerer); }
void SetFileAnswerer(FileAnswerer answerer) { Files() = std::move(answerer); }

int ExecModal(QDialog& dialog) {
  if (!Answerer()) return dialog.exec();
  dialog.show();
  const int result = Answerer()(dialog);
  dialog.done(result);
  return result;
}

QString GetOpenFileNameJ(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  if (Files()) return Files()(caption, folder, filter, false);
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString GetSaveFileNameJ(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  if (Files()) return Files()(caption, folder, filter, true);
  return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QString GetExistingDirectoryJ(QWidget* parent, const QString& caption, const QString& folder) {
  if (Files()) return Files()(caption, folder, QString(), false);
  return QFileDialog::getExistingDirectory(parent, caption, folder);
}

}  // namespace jvr::comunits

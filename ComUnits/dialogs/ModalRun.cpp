/*
 * Routes modal dialogs, file dialogs and desktop opening through three process-wide function hooks
 * that start empty; while a hook is empty, the real Qt call runs.
 */
#include "ComUnits/dialogs/ModalRun.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QUrl>

#include <utility>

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

DesktopOpener& Opener() {
  static DesktopOpener opener;
  return opener;
}

}  // namespace

// std::exchange stores the new hook and hands back the old one, so the caller can put it back
// later.
ModalAnswerer SetModalAnswerer(ModalAnswerer answerer) { return std::exchange(Answerer(), std::move(answerer)); }
void SetFileAnswerer(FileAnswerer answerer) { Files() = std::move(answerer); }
DesktopOpener SetDesktopOpener(DesktopOpener opener) { return std::exchange(Opener(), std::move(opener)); }

int ExecModal(QDialog& dialog) {
  if (!Answerer()) return dialog.exec();
  // The dialog is shown first so the answerer sees it laid out; done() then closes it with the
  // answered result, as exec() would have ended.
  dialog.show();
  const int result = Answerer()(dialog);
  dialog.done(result);
  return result;
}

QString GetOpenFileNameJ(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  // The save flag alone tells an answerer an open request from a save request.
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

bool OpenDesktopUrl(const QString& path) {
  if (Opener()) return Opener()(path);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace jvr::comunits

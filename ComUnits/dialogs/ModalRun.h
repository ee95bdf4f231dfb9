#pragma once

#include <functional>

#include <QString>

class QDialog;
class QWidget;

namespace jvr::comunits {

// Every modal window of the framework runs through ExecModal, and every file dialog through
// these functions, so that tests and the screenshot tour can answer them instead of a person.

// Answers a modal dialog: may look at it (it is laid out and shown offscreen) and returns the
// result the dialog would have ended with.
using ModalAnswerer = std::function<int(QDialog& dialog)>;
// Answers a file dialog: the chosen path, empty for cancel.
using FileAnswerer =
    std::function<QString(const QString& caption, const QString& folder, const QString& filter, bool save)>;
// Opens a local file or folder in the desktop's program for it instead of the desktop: gets the
// path and answers whether it was opened.
using DesktopOpener = std::function<bool(const QString& path)>;

// Empty: dialogs run for a person again. Answers the answerer it replaced.
ModalAnswerer SetModalAnswerer(ModalAnswerer answerer);
void SetFileAnswerer(FileAnswerer answerer);
// Empty: the desktop opens the files again. Answers the opener it replaced.
DesktopOpener SetDesktopOpener(DesktopOpener opener);

// exec(), or the answerer's result while one is set.
int ExecModal(QDialog& dialog);

QString GetOpenFileNameJ(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QString GetSaveFileNameJ(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
// A folder: the file answerer is asked with an empty filter and `save` false.
QString GetExistingDirectoryJ(QWidget* parent, const QString& caption, const QString& folder);

// Opens a local file or folder (a report, a log) in the desktop's program for it
// (QDesktopServices::openUrl), or hands the path to the opener while one is set. False when
// nothing could open it.
bool OpenDesktopUrl(const QString& path);

}  // namespace jvr::comunits

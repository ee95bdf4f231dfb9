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

void SetModalAnswerer(ModalAnswerer answerer);  // empty: dialogs run for a person again
void SetFileAnswerer(FileAnswerer answerer);

// exec(), or the answerer's result while one is set.
int ExecModal(QDialog& dialog);

QString GetOpenFileNameJ(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QString GetSaveFileNameJ(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
// A folder: the file answerer is asked with an empty filter and `save` false.
QString GetExistingDirectoryJ(QWidget* parent, const QString& caption, const QString& folder);

}  // namespace jvr::comunits

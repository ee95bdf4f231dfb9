#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace jvr::data {
class DataSet;
}

namespace jvr::ydadmin {

// The card of the current client of the main window's list, read only: name, e-mail, contract,
// description (on one line) and the web state in a list that cannot be opened. OK writes the state
// shown back into the row (locally; nothing reaches the database), Cancel changes nothing.
class TfrmClientEdit : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmClientEdit(QWidget* parent = nullptr);

  // Fills the fields from the current row of `list`.
  void LoadRow(const data::DataSet& list);
  // Writes the chosen state text into JVR_STATE of the current row and posts it.
  void StoreRow(data::DataSet& list) const;

  QLineEdit* edName;
  QLineEdit* edEMail;
  QLineEdit* edDogovor;
  QLineEdit* edDescr;
  QComboBox* cbState;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

// The card over the list's current row; true when closed with OK.
bool ShowClientEdit(data::DataSet& list, QWidget* parent = nullptr);

// The description as the card shows it: line breaks as blanks, trimmed.
[[nodiscard]] QString OneLine(const QString& text);

}  // namespace jvr::ydadmin

#pragma once

#include <QDialog>
#include <QPointer>
#include <map>
#include <string>
#include <vector>

class QAction;

namespace jvr::comunits {

// The base of the data-window family's tree; adds nothing.
class TVariantForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVariantForm(QWidget* parent = nullptr) : QDialog(parent) {}
};

// The framework's default texts (index -> text) handed to the windows' components, in the order
// they are set; one table for the program's life.
[[nodiscard]] const std::vector<std::pair<int, std::string>>& FrameworkDefaultSources();

// The base of the data windows. Creation runs, once every override is in place (MakeForm):
//   LoadGlyphs (the glyphs are compiled in, so always), SetTexts, FormCreate.
// Showing translates the window unless it is closing. No program installs a language object for
// the translation walk, so TranslateForm only keeps the hook points (exclusions, AfterTranslate).
class TComBaseForm : public TVariantForm {
  Q_OBJECT
 public:
  explicit TComBaseForm(QWidget* parent = nullptr);
  ~TComBaseForm() override;

  virtual void RunCreateHooks();

  virtual void AfterTranslate() {}
  virtual void LoadGlyphs() {}
  // Sets the texts of the framework's own components and excludes them from translation.
  // Descendants call the inherited operation first.
  virtual void SetTexts();

  void ExcludeFromLang(QObject* component);
  void ExcludeSelfFromLang() { captionExcluded_ = true; }
  void TranslateForm();
  void TranslateText(QString& text);
  // Date and time editors take the session's one form of the grids (data/DateForms.h), whatever
  // the system's locale: a format without "H" the date form, with "H" and without "D" the time
  // form, with both the date-and-time form; the seconds where the editor's own format has them.
  void BindSourceReferences();

  // OnCreate: clears the closing flag and binds the source references.
  virtual void FormCreate();
  virtual void FormShow() {}
  [[nodiscard]] bool Closing() const noexcept { return closing_; }
  [[nodiscard]] bool Excluded(const QObject* component) const;
  [[nodiscard]] const std::map<int, std::string>* Sources() const noexcept { return sources_; }

  QAction* acDBGExist;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  unsigned char translationState_ = 0;  // no language object: 0
  std::vector<QPointer<QObject>> excluded_;
  bool captionExcluded_ = false;
  bool closing_ = false;
  const std::map<int, std::string>* sources_ = nullptr;
};

}  // namespace jvr::comunits

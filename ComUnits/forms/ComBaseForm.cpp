#include "ComUnits/forms/ComBaseForm.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QLocale>
#include <QShowEvent>

namespace jvr {

const std::vector<std::pair<int, std::string>>& FrameworkDefaultSources() {
  static const std::vector<std::pair<int, std::string>> table{
      {99, "16711680"},
      {98, "16711680"},
      {101, "Ошибка с сообщением: \"%s\""},
      {102, "Несуществующий каталог"},
      {103, "Создать каталог \"%s\"?"},
      {104, "Каталог \"%s\" не существует"},
      {105, "Каталог \"%s\" не создан"},
      {106, "Проверьте корректность названия"},
      {107, "Значение должно находиться между %s и %s"},
      {108, "Автопечать"},
      {109, "Кол-во копий"},
      {110, "Принтер"},
      {111, "По текущей записи"},
      {112, "Формировать под новым именем"},
      {113, "Сохранять под новым именем"},
      {114, "Каталог для сохранения отчетов"},
      {115, "Каталог для отправки отчетов"},
      {116, "Изменить каталог для отправки отчетов?"},
      {117, "Изменение каталога отправки отчетов"},
      {118, "По адресу"},
      {119, "Подкаталог адресата"},
      {121, "Некорректные символы"},
      {122, "Некорректные символы в названии"},
      {123, "Открыть"},
      {124, "Создать"},
      {125, "Свернуть"},
      {126, "Развернуть"},
      {127, "Просмотреть"},
      {128, "Сохранение в файл"},
      {129, "Отправка по почте"},
      {130, "Открыть/Создать каталог"},
      {131, "Очистить"},
      {132, "Выбрать"},
      {133, "Выбор каталога"},
      {134, "Выбрать каталог"},
      {135, "Отменить выбор каталога"},
      {136, "Поиск"},
      {137, "Поиск данных по полю \"%s\" невозможен"},
      {138, "Не выбрано поле для поиска"},
      {139, "День"},
      {140, "Месяц"},
      {141, "Год"},
      {145, "Квартал"},
      {142, "Выбор каталога для отправки отчетов"},
      {143, "Выбор подкаталога адресата"},
      {144, "Выбор каталога для сохранения отчетов"},
  };
  return table;
}

namespace {

const std::map<int, std::string>& DefaultSourcesObject() {
  static const std::map<int, std::string> sources = [] {
    std::map<int, std::string> m;
    for (const auto& [index, text] : FrameworkDefaultSources()) m[index] = text;
    return m;
  }();
  return sources;
}

}  // namespace

TComBaseForm::TComBaseForm(QWidget* parent) : TVariantForm(parent) {
  QFont f = font();
  f.setFamily("Tahoma");
  setFont(f);
  acDBGExist = new QAction(this);
  acDBGExist->setObjectName("acDBGExist");
  acDBGExist->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
  addAction(acDBGExist);
}

TComBaseForm::~TComBaseForm() = default;

void TComBaseForm::RunCreateHooks() {
  LoadGlyphs();
  SetTexts();
  FormCreate();
}

void TComBaseForm::SetTexts() { sources_ = &DefaultSourcesObject(); }

void TComBaseForm::ExcludeFromLang(QObject* component) {
  // The list exists only while form translation is on.
  if (translationState_ & 1) excluded_.emplace_back(component);
}

bool TComBaseForm::Excluded(const QObject* component) const {
  for (const auto& e : excluded_) {
    if (e == component) return true;
  }
  return false;
}

void TComBaseForm::TranslateForm() {
  if (!(translationState_ & 1)) return;
  AfterTranslate();
  excluded_.clear();
}

void TComBaseForm::TranslateText(QString&) {}

void TComBaseForm::BindSourceReferences() {
  const QLocale locale = QLocale::system();
  for (auto* edit : findChildren<QDateTimeEdit*>()) {
    const QString format = edit->displayFormat().toUpper();
    if (!format.contains('H')) {
      edit->setDisplayFormat(locale.dateFormat(QLocale::ShortFormat));
    } else if (!format.contains('D')) {
      edit->setDisplayFormat(locale.timeFormat(QLocale::ShortFormat));
    } else {
      edit->setDisplayFormat(locale.dateTimeFormat(QLocale::ShortFormat));
    }
  }
}

void TComBaseForm::FormCreate() {
  closing_ = false;
  BindSourceReferences();
}

void TComBaseForm::showEvent(QShowEvent* event) {
  TVariantForm::showEvent(event);
  if (!event->spontaneous()) FormShow();
  if (!closing_) TranslateForm();
}

void TComBaseForm::closeEvent(QCloseEvent* event) {
  closing_ = true;
  TVariantForm::closeEvent(event);
}

void TComBaseForm::done(int result) {
  closing_ = true;
  TVariantForm::done(result);
}

}  // namespace jvr

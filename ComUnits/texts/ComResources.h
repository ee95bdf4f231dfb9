/*
 * Holds the framework's fixed Russian texts as inline constexpr pointers, so every translation
 * unit shares one definition. Texts containing "%s" are formats; the caller supplies one argument
 * per placeholder, in order.
 */
#pragma once

// The framework's own fixed texts (Russian, the same for every user). "%s" is the value the
// caller formats in. Texts given in two languages go through ChooseLangText instead.
namespace jvr::comres {

// Base form: captions of the component dialogs and the design form.
inline constexpr const char* kSelectSendFolder = "Выбор каталога для отправки отчетов";
// Caption of the dialog for choosing the addressee's subfolder, the counterpart of the send-folder
// caption above.
inline constexpr const char* kSelectAddresseeSubfolder = "Выбор подкаталога адресата";
inline constexpr const char* kSelectSaveFolder = "Выбор каталога для сохранения отчетов";
inline constexpr const char* kYear = "Год";
inline constexpr const char* kQuarter = "Квартал";
inline constexpr const char* kMonth = "Месяц";
inline constexpr const char* kDay = "День";
inline constexpr const char* kOpen = "Открыть";
inline constexpr const char* kApply = "Применить";
inline constexpr const char* kCreate = "Создать";
inline constexpr const char* kClear = "Очистить";
inline constexpr const char* kView = "Просмотреть";
inline constexpr const char* kChoose = "Выбрать";
inline constexpr const char* kExpand = "Развернуть";
inline constexpr const char* kCollapse = "Свернуть";
inline constexpr const char* kCancel = "Отменить";
inline constexpr const char* kSaveToFile = "Сохранение в файл";
inline constexpr const char* kSendByMail = "Отправка по почте";
inline constexpr const char* kToAddress = "По адресу";
inline constexpr const char* kAddresseeSubfolder = "Подкаталог адресата";
inline constexpr const char* kSendFolder = "Каталог для отправки отчетов";
inline constexpr const char* kAskChangeSendFolder = "Изменить каталог для отправки отчетов?";
inline constexpr const char* kChangeSendFolder = "Изменение каталога отправки отчетов";
inline constexpr const char* kSearch = "Поиск";
// One placeholder: the name of the field that cannot be searched.
inline constexpr const char* kCannotSearchField = "Поиск данных по полю \"%s\" невозможен";
inline constexpr const char* kNoSearchField = "Не выбрано поле для поиска";
inline constexpr const char* kCheckName = "Проверьте корректность названия";
// One placeholder: the message text, shown inside quotation marks.
inline constexpr const char* kErrorWithMessage = "Ошибка с сообщением: \"%s\"";
inline constexpr const char* kFolderMissing = "Несуществующий каталог";
// This and the next text each take one placeholder, the folder path; kFolderMissing above is the
// caption without a path.
inline constexpr const char* kFolderDoesNotExist = "Каталог \"%s\" не существует";
inline constexpr const char* kFolderNotCreated = "Каталог \"%s\" не создан";
// A question with one placeholder, the folder path to create.
inline constexpr const char* kAskCreateFolder = "Создать каталог \"%s\"?";
inline constexpr const char* kOpenCreateFolder = "Открыть/Создать каталог";
inline constexpr const char* kFolderChoice = "Выбор каталога";
inline constexpr const char* kChooseFolder = "Выбрать каталог";
inline constexpr const char* kCancelFolderChoice = "Отменить выбор каталога";
inline constexpr const char* kSaveFolder = "Каталог для сохранения отчетов";
inline constexpr const char* kBadCharacters = "Некорректные символы";
inline constexpr const char* kBadCharactersInName = "Некорректные символы в названии";
// Two placeholders, filled with the lower and then the upper bound as given.
inline constexpr const char* kValueBetween = "Значение должно находиться между %s и %s";
inline constexpr const char* kCopies = "Кол-во копий";
inline constexpr const char* kByCurrentRecord = "По текущей записи";
inline constexpr const char* kMakeUnderNewName = "Формировать под новым именем";
inline constexpr const char* kSaveUnderNewName = "Сохранять под новым именем";
inline constexpr const char* kPrinter = "Принтер";
inline constexpr const char* kAutoPrint = "Автопечать";

// Data-window base.
inline constexpr const char* kAll = "Все";
// Singular and plural report captions used by the data-window base.
inline constexpr const char* kReport = "Отчет";
inline constexpr const char* kReports = "Отчеты";
inline constexpr const char* kAdd = "Добавить";
inline constexpr const char* kEdit = "Изменить";
inline constexpr const char* kSave = "Сохранить";
inline constexpr const char* kFind = "Искать";
inline constexpr const char* kSort = "Сортировать";
inline constexpr const char* kFilter = "Фильтровать";
inline constexpr const char* kDelete = "Удалить";
inline constexpr const char* kFirstRecord = "На первую запись";
inline constexpr const char* kPriorRecord = "На предыдущую запись";
inline constexpr const char* kNextRecord = "На следующую запись";
inline constexpr const char* kLastRecord = "На последнюю запись";
inline constexpr const char* kRefreshData = "Обновить данные";
// Errors about access rights: a wrong mode and a malformed list.
inline constexpr const char* kBadAccessMode = "Неверный режим доступа";
inline constexpr const char* kBadAccessList = "Некорректный список прав доступа";
// One placeholder: the field name that cannot be sorted on.
inline constexpr const char* kBadSortField = "Некорректное поле \"%s\" для сортировки";
inline constexpr const char* kCannotSort = "Сортировка представленных данных невозможна";
// Advice shown to the user to run the service's re-registration procedure.
inline constexpr const char* kReregisterService = "Выполните процедуру перерегистрации сервиса";
inline constexpr const char* kToReport = "В отчет";
inline constexpr const char* kError = "Ошибка";
inline constexpr const char* kChooseTable = "Выберите таблицу";

// List-window base.
inline constexpr const char* kExit = "Выход";
// One placeholder: the service name, quoted.
inline constexpr const char* kService = "Сервис \"%s\"";
inline constexpr const char* kUnknownError = "Неизвестная ошибка";
inline constexpr const char* kLoadError = "Ошибка загрузки";
// Used when a search finds nothing.
inline constexpr const char* kNotFound = "Не найдено";

// Record counter.
inline constexpr const char* kReadFromDb = "Считано из БД %s записей";

// Message boxes.
inline constexpr const char* kConfirmation = "Подтверждение";
// Title of a notice message box, paired with the confirmation title above.
inline constexpr const char* kNotice = "Извещение";

}  // namespace jvr::comres

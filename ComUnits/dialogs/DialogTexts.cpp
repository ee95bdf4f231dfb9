/*
 * Keeps one process-wide table of dialog texts and lists its entries as vocabulary words, each
 * pairing a key and a default text with the table field that takes the loaded text.
 */
#include "ComUnits/dialogs/DialogTexts.h"

namespace jvr::comunits {

DialogTextTable& DialogTexts() {
  // A function-local static: made on the first call and shared by every caller, with its fields
  // starting at the struct's defaults.
  static DialogTextTable texts;
  return texts;
}

std::vector<VocabularyWord> DialogVocabulary(VocabularyKeys keys) {
  DialogTextTable& t = DialogTexts();
  // Only the first fourteen keys depend on the key set; from rstrApply on, the framework's own
  // texts use the same keys for both programs.
  const bool web = keys == VocabularyKeys::Web;
  return {
      {web ? "rstrOk" : "vrstrOK", "OK", &t.ok},
      {web ? "rstrCancel" : "vrstrCancel", "Отмена", &t.cancel},
      {web ? "rstrAbort" : "vrstrAbort", "Прервать", &t.abort},
      {web ? "rstrRepeat" : "vrstrRepeat", "Повторить", &t.retry},
      {web ? "rstrIgnore" : "vrstrIgnore", "Игнорировать", &t.ignore},
      {web ? "rstrYes" : "vrstrYes", "Да", &t.yes},
      {web ? "rstrNo" : "vrstrNo", "Нет", &t.no},
      {web ? "rstrAll" : "vrstrAll", "Все", &t.all},
      {web ? "rstrAllNo" : "vrstrAllNo", "Все нет", &t.noToAll},
      {web ? "rstrAllYes" : "vrstrAllYes", "Все да", &t.yesToAll},
      {web ? "rstrWarning" : "vrstrWarning", "Предупреждение", &t.warning},
      {web ? "rstrError" : "vrstrError", "Ошибка", &t.error},
      {web ? "rstrConfirmation" : "vrstrconfirmation", "Подтверждение", &t.confirmation},
      {web ? "rstrMessage" : "vrstrMessage", "Сообщение", &t.message},
      {"rstrApply", "Применить", &t.apply},
      {"rstrCanceling", "Отменить", &t.canceling},
      {"rstrFirstRec", "На первую запись", &t.firstRec},
      {"rstrPriorRec", "На предыдущую запись", &t.priorRec},
      {"rstrNextRec", "На следующую запись", &t.nextRec},
      {"rstrLastRec", "На последнюю запись", &t.lastRec},
      {"rstrRefreshData", "Обновить данные", &t.refreshData},
  };
}

}  // namespace jvr::comunits

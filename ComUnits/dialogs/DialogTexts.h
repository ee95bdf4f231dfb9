#pragma once

#include <string>
#include <vector>

#include "ComUnits/Languages.h"

namespace jvr::comunits {

// The texts of the message dialog's buttons and captions, from the program's vocabulary. Each
// program reads them with its own keys (DialogVocabulary) as part of its vocabulary.
struct DialogTextTable {
  std::string ok = "OK";
  std::string cancel = "Отмена";
  std::string abort = "Прервать";
  std::string retry = "Повторить";
  std::string ignore = "Игнорировать";
  std::string yes = "Да";
  std::string no = "Нет";
  std::string all = "Все";
  std::string noToAll = "Все нет";
  std::string yesToAll = "Все да";
  std::string warning = "Предупреждение";
  std::string error = "Ошибка";
  std::string confirmation = "Подтверждение";
  std::string message = "Сообщение";
  // Texts of the framework's own windows.
  std::string apply = "Применить";
  std::string canceling = "Отменить";
  std::string firstRec = "На первую запись";
  std::string priorRec = "На предыдущую запись";
  std::string nextRec = "На следующую запись";
  std::string lastRec = "На последнюю запись";
  std::string refreshData = "Обновить данные";
};

[[nodiscard]] DialogTextTable& DialogTexts();

enum class VocabularyKeys { Web, YD };

// The dialog texts' words of one program's vocabulary: keys rstrOk, rstrCancel, ... of the web
// administration program or vrstrOK, vrstrCancel, ... of the YD one, with their defaults.
[[nodiscard]] std::vector<VocabularyWord> DialogVocabulary(VocabularyKeys keys);

}  // namespace jvr::comunits

#pragma once

#include <string>

#include "admin/common/config/ServiceConnection.h"
#include "admin/common/config/ServiceKeys.h"

// The words the tests hand to the services' folders, connection files and keys: the Russian texts
// both programs have built in, so that a message reads as the programs show it.
namespace jvr::admincommon::test {

inline const std::string kServiceNotInstalled = "Служба не установлена: %s";
inline const std::string kHomeNotWritable =
    "Каталог службы недоступен для записи: %s. Параметры, пароль и файлы подключения не изменены.";
inline const std::string kFileNotWritten = "Не удалось записать файл %s: %s. Пароль и файлы подключения не изменены.";
inline const std::string kOldPasswordKept = "Пароль службы в БД изменён, но в файле подключения остался старый пароль:";
inline const std::string kWriteFileAgain =
    "Служба с этим файлом не подключится к БД; сформируйте файл подключения ещё раз.";
inline const ConnectionFileTexts kConnectionFileTexts{kServiceNotInstalled, kHomeNotWritable, kFileNotWritten,
                                                      kOldPasswordKept, kWriteFileAgain};

inline const std::string kKeyNotGenerated = "Не удалось сгенерировать ключ: %s";
inline const std::string kKeyNotExported = "Не удалось выгрузить ключ: %s";
inline const std::string kKeyFileNotWritten = "Не удалось записать файл ключа %s";
inline const std::string kKeyFileNotRead = "Не удалось прочитать файл ключа %s";
inline const std::string kNoPublicKeyInFile = "Файл %s не содержит открытого ключа (PUBLICKEYBLOB)";
inline const KeyTexts kKeyTexts{kKeyNotGenerated, kKeyNotExported, kKeyFileNotWritten, kKeyFileNotRead,
                                kNoPublicKeyInFile};

}  // namespace jvr::admincommon::test

/*
 * Holds the fixed table of named letter and journal texts, lets language files replace their
 * values, and reads the three letter templates. A MailTexts starts with the built-in values.
 * LoadLanguage first writes them as the default language file when none exists and then, for
 * another language, overlays the matching files. Keys are only those the constructor lists: lookup
 * and Set throw for any other, so the table never grows or shrinks.
 */
#include "maildaemon/MailTexts.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::maildaemon {

MailTexts::MailTexts()
    : items_{
          {"rstrLetterSent", "Письмо по адресу \"%s\" отправлено. Тема: \"%s\". ID=%s"},
          {"rstrYourLogin", "Ваш логин"},
          {"rstrPass", "Пароль"},
          {"rstrClientName", "Наименование клиента"},
          {"rstrBlockDate", "Дата блокировки"},
          {"rstrNever", "никогда"},
          {"rstrPasswordUnknown", "Для создания пароля обратитесь к администратору"},
          {"rstrORAConnectionSucceeded", "ORA: Соединение с БД установлено"},
          {"rstrORAOnSetShema", "ORA: Ошибка при назначении схемы: \"%s\"."},
          {"rstrORAOnConnectingDB", "ORA: Ошибка при соединении с БД: \"%s\"."},
          {"rstr_msg_ErrorSMTPParamsConnet", "Ошибка <параметры соединения с SMTP-сервером>: %s"},
          {"rstr_msg_ErrorSMTPServer", "Ошибка <SMTP-сервер>: %s"},
          {"rstr_msg_ErrorParamsEMessage", "Ошибка <параметры эл.сообщения>: %s"},
          {"rstr_msg_ErrorEMessage", "Ошибка <эл.сообщение>: %s"},
          // The letter after "SMTP-" is a Latin c.
          {"rstr_msg_SMTPConnected", "SMTP-cоединение установлено"},
          {"rstr_msg_Disconnected", "Отсоединение осуществлено"},
          {"rstrNo", "Нет"},
          {"rstr_msg_DataProcessing", "Обработка данных..."},
          {"rstr_msg_SendingMessageToAddresses", "Отправка сообщения по адресам"},
          {"rstr_msg_AttachedFiles", "прикрепленные файлы"},
          {"rstr_msg_DataProcessComplete", "Обработка данных завершена"},
          {"rstr_msg_NeedToExecFunction", "необходимо выполнить функцию"},
          {"rstr_msg_OnTryConnect", "При попытке соединения"},
          {"rstr_msg_NotSetSMTPServer", "Не задан сервер SMTP"},
          {"rstr_msg_NotSetLogin", "Не задан пользователь"},
          {"rstr_msg_NotSetPassword", "Не задан пароль"},
          {"rstr_msg_SenderAddressNotSet", "Адрес отправителя не задан"},
          {"rstr_msg_GetSenderAddressError", "При обращении по адресу отправителя"},
          {"rstr_msg_ReceiveAddressNotSet", "Не задан адрес назначения"},
          {"rstr_msg_IncorrectAddressesRecievers", "Неверные адреса назначения"},
          {"rstr_msg_ErrorIncorrectFile", "Ошибка: Неверный файл"},
          {"rstr_msg_WhileSendMessage", "При передаче сообщения"},
          {"rstrBlockDateNotExists", "не задана"},
      } {}

// A linear search that returns the first match, so each key must appear once in the table.
const std::string& MailTexts::operator[](std::string_view key) const {
  for (const auto& [k, v] : items_)
    if (k == key) return v;
  throw std::out_of_range("no mail daemon text " + std::string(key));
}

void MailTexts::Set(std::string_view key, std::string value) {
  for (auto& [k, v] : items_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  throw std::out_of_range("no mail daemon text " + std::string(key));
}

bool WriteDefaultLangFile(const std::filesystem::path& path, const MailTexts& texts) {
  try {
    std::error_code ec;
    // An existing file is left as it is, so edits to it survive. When the check itself fails, ec
    // is set, the answer is false, and the file is written.
    if (std::filesystem::exists(path, ec)) return true;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    text::IniFile ini(path);
    ini.SetWriteEncoding(text::IniEncoding::Cp1251);
    ini.WriteInteger("TITLE", "rstrLANGID", kBuiltInLanguage);
    for (const auto& [key, value] : texts.items()) ini.WriteQuotedString("WORDS", key, value);
    return true;
  } catch (...) {
    return false;
  }
}

void LoadLanguage(const std::filesystem::path& folder, int langId, MailTexts& texts) {
  // The outcome is not checked; failing to write the default file stops nothing.
  WriteDefaultLangFile(folder / kDefaultLangFileName, texts);
  // Language 25 reads no file at all, not even JVRMDLang_ru.ini, so its texts stay the built-in
  // ones.
  if (langId == kBuiltInLanguage) return;
  // Name order, so the outcome does not depend on how the file system lists the folder.
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error_code form, an unreadable folder lists nothing and leaves the texts as they are.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // The prefix is case-sensitive and ".ini" matches in any case. More than 14 characters means
    // at least one between "JVRMDLang_" (10) and ".ini" (4), so "JVRMDLang_.ini" is skipped.
    if (name.starts_with("JVRMDLang_") && name.size() > 14 && text::EqualsNoCase(name.substr(name.size() - 4), ".ini"))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    try {
      const text::IniFile ini(file);
      // A file without rstrLANGID reads as 25, which never equals langId here, so it is skipped.
      if (ini.ReadInteger("TITLE", "rstrLANGID", kBuiltInLanguage) != langId) continue;
      // A copy is walked so that each key's fallback is its value before this file, and the table
      // being set is not the one being iterated. A key the file lacks keeps that value.
      const auto current = texts.items();
      for (const auto& [key, value] : current) texts.Set(key, ini.ReadString("WORDS", key, value));
    } catch (const text::IniFileError&) {
      // An unreadable language file leaves the texts as they are.
    }
  }
}

namespace {

std::string ReadTemplate(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw std::runtime_error("Error proccessing " + file.filename().string() + ". Cannot open file " + file.string());
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    throw std::runtime_error("Error proccessing " + file.filename().string() + ". Cannot read file " + file.string());
  // A UTF-8 byte order mark is dropped before conversion.
  if (raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);
  const std::string text = text::ToUtf8Lenient(raw);
  std::string out;
  std::size_t start = 0;
  // Lines are split on LF with one trailing CR removed, then each ends in CR LF. Both "a\nb" and
  // "a\r\nb\r\n" give "a\r\nb\r\n", and an empty file gives an empty string.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.append(line);
    out += "\r\n";
    start = end + 1;
  }
  return out;
}

}  // namespace

MailTemplates LoadMailTemplates(const std::filesystem::path& folder) {
  MailTemplates t;
  t.header = ReadTemplate(folder / "jvrmdmailheader.txt");
  t.footer = ReadTemplate(folder / "jvrmdmailfooter.txt");
  t.invalidFooter = ReadTemplate(folder / "jvrmdmailinvalidfooter.txt");
  return t;
}

}  // namespace jvr::maildaemon

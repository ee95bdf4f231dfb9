#pragma once

#include <filesystem>
#include <string>

#include "admin/common/main/LocalServices.h"
#include "platform/text/IniFile.h"

class QWidget;

namespace jvr::admincommon {

// What the program start and the main windows' session actions need of a program's data module:
// its settings file, the active schema, the language, the register mode and the connection.
// Each program hands its own data module through ModuleOf.
class AdminModule {
 public:
  virtual ~AdminModule() = default;

  [[nodiscard]] virtual std::filesystem::path SettingsFile() const = 0;
  // Reads the settings file again (after the schema chooser wrote it itself).
  virtual void ReloadSettings() = 0;
  [[nodiscard]] virtual std::string ActiveSchema() const = 0;
  // Makes the schema the active one and writes it to the settings file.
  virtual void ChangeActiveSchema(const std::string& schema) = 0;
  [[nodiscard]] virtual int Language() const = 0;
  // Writes the language id to the settings file.
  virtual void SaveLanguage() = 0;
  virtual void SetRegisterMode(bool on) = 0;
  [[nodiscard]] virtual bool Connected() const = 0;
  // The login window; false when the login was given up or refused.
  virtual bool Connect(QWidget* parent) = 0;
  virtual void Disconnect() noexcept = 0;
  [[nodiscard]] virtual SideParams Parameters() = 0;
};

// A program's data module seen as an AdminModule.
template <class Dm>
class ModuleOf final : public AdminModule {
 public:
  explicit ModuleOf(Dm& dm) : dm_(dm) {}

  [[nodiscard]] std::filesystem::path SettingsFile() const override { return dm_.IniFileName(); }
  void ReloadSettings() override { dm_.Ini().Reload(); }
  [[nodiscard]] std::string ActiveSchema() const override { return dm_.ActiveScheme; }
  void ChangeActiveSchema(const std::string& schema) override { dm_.SetActiveScheme(schema); }
  [[nodiscard]] int Language() const override { return dm_.LanguageId; }
  void SaveLanguage() override { dm_.SaveLanguageId(); }
  void SetRegisterMode(bool on) override { dm_.RegisterMode = on; }
  [[nodiscard]] bool Connected() const override { return dm_.Connected(); }
  bool Connect(QWidget* parent) override { return dm_.ConnectToDB(parent); }
  void Disconnect() noexcept override { dm_.DisconnectSession(); }
  [[nodiscard]] SideParams Parameters() override { return dm_.Params(); }

 private:
  Dm& dm_;
};

}  // namespace jvr::admincommon

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace jvr::db {
class Params;
class Field;
}  // namespace jvr::db

namespace jvr::package {

class ItemWriter;
class DbTarget;

// One record of a package: it writes itself into an item element, reads itself from one and
// stores itself in the database (no commit, no rollback).
class TPersistentObject {
 public:
  virtual ~TPersistentObject() = default;
  TPersistentObject(const TPersistentObject&) = default;
  TPersistentObject& operator=(const TPersistentObject&) = default;

  // The sender of the package (filled by the web-side import after reading).
  int OwnerEmitent = 0;
  int OwnerEmitentWebId = 0;
  int OwnerFilial = 0;
  std::string Reserved;  // set by no service

  // The item tag of the record's XML element.
  [[nodiscard]] const std::string& CodeName() const noexcept { return codeName_; }

  virtual void SaveToXml(ItemWriter& item) const {}
  // Throws RecordReadError when a required field is missing or malformed.
  virtual void LoadFromXml(const pugi::xml_node& item) {}
  virtual void SaveToDB(DbTarget& db) {}
  // The routine that SaveToDB calls and its parameters; nullptr when it calls none.
  [[nodiscard]] virtual const char* BuildCall(db::Params& params) const { return nullptr; }
  // Sets the field whose XML name is `xmlName` from a column value (the exporters' mappers): a
  // number, a text or a date-time as the field's kind is; NULL gives 0, empty or the zero date.
  // False when the record has no such field.
  virtual bool SetField(std::string_view xmlName, const db::Field& value) { return false; }

 protected:
  explicit TPersistentObject(std::string codeName) : codeName_(std::move(codeName)) {}

 private:
  std::string codeName_;
};

using RecordList = std::vector<std::unique_ptr<TPersistentObject>>;

// The order file's entry: the data file's name as the item element's own text.
class TExportFile : public TPersistentObject {
 public:
  explicit TExportFile(std::string fileName = {}) : TPersistentObject("File"), FileName(std::move(fileName)) {}
  std::string FileName;
  void SaveToXml(ItemWriter& item) const override;
  void LoadFromXml(const pugi::xml_node& item) override;
};

}  // namespace jvr::package

#pragma once

#include <filesystem>
#include <string>

#include "exchange/common/import/DataFileImport.h"
#include "exchange/common/records/ClientRecords.h"
#include "exchange/webin/import/ImportJob.h"

namespace jvr::db {
class Pipeline;
}

namespace jvr::package {
class TPersistentObject;
}  // namespace jvr::package

namespace jvr::webin {

// Loads one data file of a YD-to-web package into the web database: the package is registered in a
// unit of work of its own, then every list is stored in one import transaction, which ends with
// the package marked imported. A failed import is rolled back and raises (package::StepFailed),
// so the package is never filed under "Back". Freed, the job deletes its data file.
class ListState;

class TEmitentPackageImport : public importer::DataFileImport, public ImportJob {
 public:
  TEmitentPackageImport(long expectedEmitent, std::string fileName, std::filesystem::path workFolder,
                        int expectedFilial, settings::TdmConnection& connection, records::LoginSettings login);

  void Import() override;

  [[nodiscard]] int emitentWebId() const noexcept { return emitentWebId_; }

  // Lists of plain upserts are stored as one set each (on by default); off, every record goes
  // through its own call. Both store the same rows and write the same journal.
  void SetSetBased(bool on) noexcept { setBased_ = on; }
  // How many list elements the last import stored as a set.
  [[nodiscard]] int listsStoredAsSets() const noexcept { return setLists_; }
  // How many of those went straight into their table, without the staging table.
  [[nodiscard]] int listsCopiedStraight() const noexcept { return copiedLists_; }

 private:
  long expectedEmitent_;
  int expectedFilial_;
  records::LoginSettings login_;
  int emitentWebId_ = 0;
  bool setBased_ = true;
  int setLists_ = 0;
  int copiedLists_ = 0;

  [[nodiscard]] bool ImportedAlready();
  void InsertOwnerEmitent();
  void AddNewPackageImport();
  void ClearDataOnEmitent(package::DbTarget& db);
  void StoreList(const pugi::xml_node& list, package::DbTarget& db, db::Pipeline& batch, ListState& state);
  [[nodiscard]] bool StoreAsSet(const pugi::xml_node& list, package::TPersistentObject& record, db::Pipeline& batch,
                                ListState& state);
  // While a list is stored as a set: reads the next list and builds its rows when it is a set too.
  void BuildNextList(ListState& state) const;
  void LoadItem(const pugi::xml_node& item, package::TPersistentObject& record) const;
};

}  // namespace jvr::webin

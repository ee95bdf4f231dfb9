/*
 * Helpers shared by the web-import tests. SetUp deletes the rows of the two test issuers, and
 * MakePackage builds package files the way the exporting side does. ProcessQueued drives a
 * TPackageManager over the order list. Every message from Log lands in journal, which JournalHas,
 * JournalText and the tests read. OrderListStatus, Count and FilesIn read the results back from
 * the database and the folders.
 */
#include "tests/exchange/webin/WebInFixture.h"

#include <fmt/format.h>

#include <cstdlib>
#include <mutex>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/records/Records.h"
#include "exchange/webin/import/MainDataModule.h"
#include "exchange/webin/import/PackageManager.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webin::test {
namespace fs = std::filesystem;

// A minimal coupon: only the guid varies, with a fixed number view and price.
records::TCoupons Coupon(std::string guid) {
  records::TCoupons coupon;
  coupon.VCGuid = std::move(guid);
  coupon.VCNumberView = "1";
  coupon.Price = 10;
  return coupon;
}

// Tables are cleared from dependents up to jvr_emitent. The earlier deletes find their rows
// through jvr_emitent's emitent_id_web, so deleting the issuers first would leave those rows
// behind.
void WebInFixture::SetUp() {
  ExchangeFixture::SetUp();
  importFolder = dir / "import";
  fs::create_directories(importFolder);
  auto& s = connection.session();
  // A SQL list literal holding both test issuers' numbers, used by every delete below.
  const std::string owners = fmt::format("({}, {})", kEmitent, kOtherEmitent);
  s.Execute("DELETE FROM jvr_import_order_list WHERE emitent_num IN " + owners);
  s.Execute(
      "DELETE FROM jvr_package_import WHERE emitent_id_web IN "
      "(SELECT emitent_id_web FROM jvr_emitent WHERE emitent_num_owner IN " +
      owners + ")");
  s.Execute(
      "DELETE FROM jvr_web_service WHERE emitent_web_id IN "
      "(SELECT emitent_id_web FROM jvr_emitent WHERE emitent_num_owner IN " +
      owners + ")");
  s.Execute("DELETE FROM jvr_web_emitent_list WHERE emitent_id_owner IN " + owners);
  for (const char* table : {"jvr_web_client", "jvr_web_pos_price"}) {
    s.Execute(
        fmt::format("DELETE FROM {} WHERE emitent_web_id IN (SELECT emitent_id_web FROM jvr_emitent "
                    "WHERE emitent_num_owner IN {})",
                    table, owners));
  }
  s.Execute("DELETE FROM jvr_emitent WHERE emitent_num_owner IN " + owners);
}

log::LogCallback WebInFixture::Log() {
  return [this](std::string_view message, log::LogLevel) {
    // One static mutex serves every callback this returns, so messages logged from several threads
    // are appended to journal one at a time.
    static std::mutex lock;
    std::lock_guard guard(lock);
    journal.emplace_back(message);
  };
}

bool WebInFixture::JournalHas(const std::string& text) const {
  for (const auto& line : journal) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string WebInFixture::JournalText() const {
  std::string all;
  for (const auto& line : journal) all += line + "\n";
  return all;
}

// Creates the issuer through the database routine and returns its web id. When import crypt is on,
// it also creates the key container JVR_WEB_<id>, the same name MakePackage looks for when
// encrypting by default.
int WebInFixture::RegisterEmitent(int emitent, bool useImportCrypt) {
  auto& s = connection.session();
  const int id = static_cast<int>(
      s.Call("JVR_EXP_UTILS.INS_EMITENT_OWNER_DATA", db::Params{{"PEMITENT", emitent}, {"PFILIAL", kFilial}})
          .Out("P_JVR_EMITENT_ID")
          .AsInt());
  s.Execute("UPDATE jvr_emitent SET use_import_crypt = :c WHERE emitent_id_web = :id",
            db::Params{{"c", useImportCrypt ? 1 : 0}, {"id", id}});
  if (useImportCrypt) {
    crypto::TEnDeCrypt crypt;
    EXPECT_FALSE(crypt.GenerateExchangeKey(fmt::format("JVR_WEB_{}", id)).empty()) << crypt.ErrorText();
  }
  return id;
}

fs::path WebInFixture::MakePackage(const PackageSpec& wanted, const fs::path& folder) {
  const fs::path target = folder.empty() ? importFolder : folder;
  jvr::test::TempDir work("jvr-webin-pkg");
  // Owner is the issuer padded to five digits and the filial to two: issuer 123, filial 4 gives
  // "0012304".
  const std::string owner =
      wanted.fileEmitent.empty() ? fmt::format("{:05}{:02}", wanted.emitent, wanted.filial) : wanted.fileEmitent;
  const auto parts = package::DecodeDateTime(wanted.created);
  const std::string base =
      fmt::format("JVRYDExport_{}_{:04}{:02}{:02}{:02}{:02}{:02}{:03}", owner, parts.year, parts.month, parts.day,
                  parts.hour, parts.minute, parts.second, parts.millisecond);
  package::PackageHeader header;
  // The doubled braces print literal braces; issuer 5 with millisecond 7 gives
  // {00000000-0000-0000-0000-000000005007}.
  header.packageId = fmt::format("{{00000000-0000-0000-0000-{:012}}}", wanted.emitent * 1000 + parts.millisecond);
  header.emitent = wanted.emitent;
  header.filial = wanted.filial;
  header.created = wanted.created;
  header.version = wanted.version;

  const fs::path dataFile = work / (base + ".xml");
  {
    auto gen = package::TXMLGenerator::Create(dataFile, header);
    {
      auto list = gen->BeginList("SERVICE_LIST");
      for (int i = 1; i <= wanted.services; ++i) {
        records::TServices s;
        s.ID = i;
        s.Name = fmt::format("Бензин АИ-{}", 90 + i);
        s.Unit = "л";
        s.Active = 1;
        list.Add(s);
      }
    }
    {
      auto list = gen->BeginList("EMITENT_LIST");
      for (int i = 1; i <= wanted.emitents; ++i) {
        records::TEmitent e;
        e.ID = wanted.emitent + i;
        e.FilialNum = 1;
        e.Name = fmt::format("Эмитент {}", i);
        e.IsActive = 1;
        list.Add(e);
      }
    }
    if (wanted.moreLists) wanted.moreLists(*gen);
    gen->SaveToFile();
  }
  package::WriteOrderFile(work.path(), header, dataFile.filename().string());
  const fs::path orderFile = work / std::string(package::kOrderFileName);
  if (wanted.tamper) wanted.tamper(dataFile, orderFile);

  fs::path archive;
  std::vector<fs::path> files;
  // Only files that still exist are zipped, so a tamper hook that deletes one yields an archive
  // without it.
  if (fs::exists(dataFile)) files.push_back(dataFile);
  if (fs::exists(orderFile)) files.push_back(orderFile);
  archive::ZipFiles(files, work.path(), archive, archive::ArchivePassword(archive::PackageDirection::YDToWeb));
  EXPECT_FALSE(archive.empty());
  if (wanted.corruptArchive) {
    std::string bytes = jvr::test::ReadFile(archive);
    // Bytes 40 to 199 are XORed with a fixed mask; an archive of 40 bytes or fewer is left
    // unchanged.
    for (std::size_t i = 40; i < bytes.size() && i < 200; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    jvr::test::WriteFile(archive, bytes);
  }
  fs::path result = target / (base + ".zip");
  // Encrypted packages get a .dat name. The default container is JVR_WEB_<web id> of the package's
  // issuer, and its key is generated if it is missing.
  if (wanted.encrypt) {
    result = target / (base + ".dat");
    std::string container = wanted.container;
    if (container.empty()) {
      const int id = static_cast<int>(connection.session()
                                          .Query("SELECT emitent_id_web FROM jvr_emitent WHERE emitent_num_owner = :e",
                                                 db::Params{{"e", wanted.emitent}})
                                          .First("EMITENT_ID_WEB")
                                          .AsInt());
      container = fmt::format("JVR_WEB_{}", id);
    }
    crypto::TEnDeCrypt crypt;
    if (!crypt.HasExchangeKey(container)) (void)crypto::TEnDeCrypt().GenerateExchangeKey(container);
    const std::string publicKey = crypto::BinToHexStr(crypto::TEnDeCrypt().ExportPublicKeyBlob(container));
    std::string error;
    EXPECT_TRUE(crypto::EncryptFileForEmitent(archive, result, publicKey, error, "JVR_YD_EXPORT")) << error;
  } else {
    fs::copy_file(archive, result, fs::copy_options::overwrite_existing);
  }
  // An arriving file counts as complete once it has been left alone for a while.
  fs::last_write_time(result, fs::file_time_type::clock::now() - std::chrono::seconds(10));
  return result;
}

// Returns a second connection whose open transaction holds an exclusive lock on the table, so
// statements touching it on other connections wait.
std::unique_ptr<settings::TdmConnection> WebInFixture::LockTable(const std::string& table) {
  auto blocker = std::make_unique<settings::TdmConnection>();
  jvr::test::ConnectTestDatabase(*blocker, jvr::test::Side::Web);
  blocker->session().StartTransaction();
  blocker->session().Execute("LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE");
  return blocker;
}

void WebInFixture::QueueAndProcess(const fs::path& file) {
  ASSERT_TRUE(webin::TdmMainDataModule::AddFileToOrderList(connection, file));
  ProcessQueued();
}

// Reconnects if needed and uses a fresh manager on importFolder with no settle time. ProcessNext
// runs at most ten times, stopping early once it returns false. A thrown error is written to the
// journal instead of failing the test.
void WebInFixture::ProcessQueued() {
  if (!connection.Connected()) connection.Connect();
  TPackageManager manager(importFolder, {}, Log());
  manager.SetSettleTime(std::chrono::milliseconds(0));
  try {
    manager.RecoverTemp();
    int rounds = 0;
    while (manager.ProcessNext(connection) && ++rounds < 10) {
    }
  } catch (const std::exception& e) {
    log::LogError(Log(), e.what());
  }
}

// coalesce drops the ": last_error" suffix when there is no error, giving e.g. "QUEUED" or
// "QUEUED: lost"; "(none)" means the file has no row.
std::string WebInFixture::OrderListStatus(const fs::path& file) {
  const db::RowSet rows = connection.session().Query(
      "SELECT status || coalesce(': ' || last_error, '') AS s FROM jvr_import_order_list WHERE full_file_name = :f",
      db::Params{{"f", file.string()}});
  return rows.Empty() ? "(none)" : rows.First("S").AsString();
}

// The query must name its single column c, as in "count(*) c".
long long WebInFixture::Count(const std::string& sql) { return connection.session().Query(sql).First("C").AsInt(); }

std::vector<std::string> WebInFixture::FilesIn(const fs::path& folder) const {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error_code overload, a missing or unreadable folder yields an empty list instead of
  // throwing.
  for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace jvr::webin::test

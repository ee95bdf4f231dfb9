// Imports a sealed YD-to-web package of transaction records into the web database with the web-in
// package manager (decrypt, unzip, parse, store, commit) and reports records per second and the
// import's peak memory, beside PostgreSQL's own COPY ... FROM of the same rows in the same run.
//   webin_import_bench [records ...]   (default: 200000)
// The connection comes from the environment that scripts/env.sh exports.
#include <libpq-fe.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "bench/BenchSupport.h"
#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/package/XMLGenerator.h"
#include "exchange/common/records/Records.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/webin/import/MainDataModule.h"
#include "exchange/webin/import/PackageManager.h"
#include "platform/db/ConnectParams.h"

namespace {

using namespace jvr;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEmitent = 99001;
constexpr int kFilial = 1;
constexpr int kClients = 5000;

using bench::Env;

void Connect(TdmConnection& c) {
  c.server = Env("JVR_PG_HOST") + ":" + Env("JVR_PG_PORT") + "/" + Env("JVR_WEB_DB");
  c.userName = Env("JVR_WEB_USER");
  c.password = Env("JVR_WEB_PASSWORD");
  c.schema = Env("JVR_SCHEMA");
  c.statementTimeoutMs = 0;
  c.Connect();
}

records::TNewClient Client(int i) {
  records::TNewClient c;
  c.ClientId = 100000 + i;
  c.ClientType = 1 + i % 2;
  c.Name = fmt::format("Клиент {}", i);
  c.RptName = c.Name;
  c.TrnCount = 1;
  return c;
}

void Clean(TdmConnection& c) {
  auto& s = c.session();
  s.Execute("DELETE FROM jvr_import_order_list WHERE emitent_num = :e", db::Params{{"e", kEmitent}});
  s.Execute("DELETE FROM jvr_web_client WHERE emitent_web_id IN "
            "(SELECT emitent_id_web FROM jvr_emitent WHERE emitent_num_owner = :e)",
            db::Params{{"e", kEmitent}});
}

// The sealed package in the import folder: 5,000 new clients, then transactions.
fs::path MakePackage(int records, const fs::path& work, const fs::path& importFolder, int webId) {
  package::PackageHeader header;
  header.packageId = "{6F9619FF-8B86-D011-B42D-00C04FC96500}";
  header.emitent = kEmitent;
  header.filial = kFilial;
  header.created = package::Now();
  const std::string base = PackageFileName(PackageDirection::YDToWeb, kEmitent, kFilial,
                                           std::chrono::system_clock::now(), "");
  const fs::path data = work / (base + ".xml");
  {
    auto gen = package::TXMLGenerator::Create(data, header);
    {
      package::ListWriter list = gen->BeginList("NEW_CLIENT_LIST_YD");
      for (int i = 0; i < kClients; ++i) list.Add(Client(i));
    }
    {
      package::ListWriter list = gen->BeginList("TRN_YD_LIST");
      for (int i = 0; i < records - kClients; ++i) list.Add(bench::SampleTransaction(i, kEmitent, kClients));
    }
    gen->SaveToFile();
  }
  package::WriteOrderFile(work, header, data.filename().string());
  fs::path archive;
  ZipFiles({data, work / std::string(package::kOrderFileName)}, work, archive,
           ArchivePassword(PackageDirection::YDToWeb));
  const fs::path sealed = importFolder / (base + ".dat");
  TEnDeCrypt crypt;
  const std::string container = fmt::format("JVR_WEB_{}", webId);
  const std::string publicKey = BinToHexStr(crypt.GenerateExchangeKey(container));
  std::string error;
  if (!EncryptFileForEmitent(archive, sealed, publicKey, error, "JVR_YD_EXPORT")) throw std::runtime_error(error);
  fs::last_write_time(sealed, fs::file_time_type::clock::now() - std::chrono::seconds(10));
  return sealed;
}

struct CopyFigures {
  long rows = 0;
  double seconds = 0;
};

std::string CopyOut(PGconn* conn, const std::string& query, long& rows) {
  PGresult* r = PQexec(conn, ("COPY (" + query + ") TO STDOUT").c_str());
  if (PQresultStatus(r) != PGRES_COPY_OUT) throw std::runtime_error(PQerrorMessage(conn));
  PQclear(r);
  std::string data;
  char* line = nullptr;
  int n;
  while ((n = PQgetCopyData(conn, &line, 0)) > 0) {
    data.append(line, static_cast<std::size_t>(n));
    PQfreemem(line);
    ++rows;
  }
  PQclear(PQgetResult(conn));
  return data;
}

void CopyIn(PGconn* conn, const std::string& table, const std::string& data) {
  PGresult* r = PQexec(conn, ("COPY " + table + " FROM STDIN").c_str());
  if (PQresultStatus(r) != PGRES_COPY_IN) throw std::runtime_error(PQerrorMessage(conn));
  PQclear(r);
  constexpr std::size_t kChunk = 1 << 16;
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    PQputCopyData(conn, data.data() + at, static_cast<int>(std::min(kChunk, data.size() - at)));
  }
  PQputCopyEnd(conn, nullptr);
  r = PQgetResult(conn);
  if (PQresultStatus(r) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(conn));
  PQclear(r);
}

// The rows the import stored, copied out, removed and copied in again by COPY ... FROM.
CopyFigures CopySameRows(int webId) {
  const db::PgConnPtr owned = db::OpenPgConnection(db::ConnectParams::ForHost(
      Env("JVR_PG_HOST"), Env("JVR_PG_PORT"), Env("JVR_WEB_DB"), Env("JVR_WEB_USER"), Env("JVR_WEB_PASSWORD")));
  PGconn* conn = owned.get();
  if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
  PQclear(PQexec(conn, ("SET search_path = " + Env("JVR_SCHEMA") + ", oracle, public").c_str()));
  CopyFigures f;
  const std::string clients = CopyOut(conn, fmt::format("SELECT * FROM jvr_web_client WHERE emitent_web_id = {}", webId), f.rows);
  const std::string trns = CopyOut(conn, fmt::format("SELECT * FROM jvr_web_transaction WHERE emitent_web_id = {}", webId), f.rows);
  PQclear(PQexec(conn, fmt::format("DELETE FROM jvr_web_client WHERE emitent_web_id = {}", webId).c_str()));
  const auto start = Clock::now();
  PQclear(PQexec(conn, "BEGIN"));
  CopyIn(conn, "jvr_web_client", clients);
  CopyIn(conn, "jvr_web_transaction", trns);
  PQclear(PQexec(conn, "COMMIT"));
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return f;
}

void Run(int records, const fs::path& root) {
  const fs::path importFolder = root / fmt::format("import-{}", records);
  const fs::path work = root / fmt::format("work-{}", records);
  fs::create_directories(importFolder);
  fs::create_directories(work);

  TdmConnection connection;
  Connect(connection);
  Clean(connection);
  const int webId = static_cast<int>(connection.session()
                                         .Call("JVR_EXP_UTILS.INS_EMITENT_OWNER_DATA",
                                               db::Params{{"PEMITENT", kEmitent}, {"PFILIAL", kFilial}})
                                         .Out("P_JVR_EMITENT_ID")
                                         .AsInt());
  connection.session().Execute("UPDATE jvr_emitent SET use_import_crypt = 1 WHERE emitent_id_web = :id",
                               db::Params{{"id", webId}});
  const fs::path sealed = MakePackage(records, work, importFolder, webId);
  const double packageMb = static_cast<double>(fs::file_size(sealed)) / (1024.0 * 1024.0);
  TdmMainDataModule::AddFileToOrderList(connection, sealed);
  connection.Disconnect();

  // The import runs in a child process of its own, so its peak memory is the import's alone.
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    TdmConnection c;
    Connect(c);
    webin::TPackageManager manager(importFolder, {}, [](std::string_view line, LogLevel) {
      if (line.rfind("Error", 0) == 0) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    manager.SetSettleTime(std::chrono::milliseconds(0));
    const bool done = manager.ProcessNext(c);
    _exit(done && fs::exists(importFolder / "Back" / sealed.filename()) ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the import failed");
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;

  const CopyFigures copy = CopySameRows(webId);
  const double importRate = records / seconds;
  const double copyRate = copy.rows / copy.seconds;
  std::printf("%-34s %10s %12s %14s %10s\n", "", "records", "seconds", "records/s", "peak MB");
  std::printf("%-34s %10d %12.3f %14.0f %10.1f   (package %.1f MB sealed)\n", "web-in import (whole package)",
              records, seconds, importRate, peakMb, packageMb);
  std::printf("%-34s %10ld %12.3f %14.0f\n", "COPY ... FROM of the same rows", copy.rows, copy.seconds, copyRate);
  std::printf("ratio import/COPY: %.3f (target at least 0.18; peak memory target under 128 MB)\n\n",
              importRate / copyRate);
  Connect(connection);
  Clean(connection);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = fs::temp_directory_path() / fmt::format("jvr-webin-bench-{}", getpid());
  fs::create_directories(root / "keys");
  {
    std::FILE* ini = std::fopen((root / "jvr.ini").c_str(), "w");
    std::fprintf(ini, "[KEYS]\nKeyStore=%s\n", (root / "keys").c_str());
    std::fclose(ini);
  }
  setenv("JVR_SETTINGS", (root / "jvr.ini").c_str(), 1);
  int code = 0;
  try {
    if (argc < 2) {
      Run(200000, root);
    } else {
      for (int i = 1; i < argc; ++i) Run(std::atoi(argv[i]), root);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "webin_import_bench: %s\n", e.what());
    code = 1;
  }
  fs::remove_all(root);
  return code;
}

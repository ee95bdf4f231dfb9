// Hostile packages through the real import: each is filed where the table says, with its reason in
// the journal, while the importing process's memory stays flat. Each package is taken in a forked
// process of its own, whose peak resident memory is measured from the start of the import.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/webin/import/MainDataModule.h"
#include "exchange/webin/import/PackageManager.h"
#include "tests/exchange/common/archive/ZipHelpers.h"
#include "tests/exchange/webin/WebInFixture.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webin::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1 << 20;
// The limits of the test's site settings: small, so hostile files stay small too. Hostile XML is
// so repetitive that it would pass the unpacking ratio only with the ratio out of the way.
constexpr const char* kLimits = "[LIMITS]\nMaxXmlElementMB=4\nMaxUnpackedMB=2048\nMaxUnpackRatio=200\n";
constexpr const char* kXmlLimits = "[LIMITS]\nMaxXmlElementMB=4\nMaxUnpackedMB=2048\nMaxUnpackRatio=1000000\n";
// How far the import may raise the process's peak memory, whatever the package holds.
constexpr long kFlatKb = 32 * 1024;

// Writes `head`, `count` times `fill`, then `tail`, piece by piece.
void WriteLarge(const fs::path& file, const std::string& head, char fill, std::uint64_t count,
                const std::string& tail) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << head;
  const std::string piece(kMiB, fill);
  for (std::uint64_t done = 0; done < count; done += piece.size()) {
    out.write(piece.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(piece.size(), count - done)));
  }
  out << tail;
  ASSERT_TRUE(out.flush());
}

// The data file up to its first list, so a replaced body keeps the package's own root.
std::string HeadOf(const fs::path& dataFile) {
  const std::string text = jvr::test::ReadFile(dataFile);
  return text.substr(0, text.find("<SERVICE_LIST>"));
}

// How a hostile package is made.
enum class Make { Package, ZipBomb };

struct HostileCase {
  const char* name;
  Make make = Make::Package;
  bool sealed = false;
  // Package: replaces the data file before it is zipped.
  std::function<void(const fs::path& dataFile)> tamper;
  // ZipBomb: the zeros the data entry holds and what its directory states (0: as many).
  std::uint64_t bombSize = 0;
  std::uint64_t bombStated = 0;
  const char* folder;  // where the package ends: "Back" or "Error"
  const char* reason;  // in the journal's error line and the queue's status ("" for Back)
  const char* limits = kLimits;
  friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
};

struct Outcome {
  long peakKb = -1;  // the import's rise of the peak resident memory
  std::vector<std::string> journal;
};

long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  }
  return -1;
}

class HostilePackageTest : public WebInFixture, public ::testing::WithParamInterface<HostileCase> {
 protected:
  void SetUp() override {
    WebInFixture::SetUp();
    std::ofstream(dir / "jvr.ini", std::ios::app) << GetParam().limits;
  }

  fs::path MakeHostile(const HostileCase& c) {
    if (c.sealed) RegisterEmitent(kEmitent, true);
    if (c.make == Make::Package) {
      PackageSpec wanted;
      wanted.encrypt = c.sealed;
      if (c.tamper) wanted.tamper = [&c](const fs::path& data, const fs::path&) { c.tamper(data); };
      return MakePackage(wanted);
    }
    // A bomb under the name of the package's data file, zipped or sealed like a package.
    fs::create_directories(dir / "model");
    const fs::path good = MakePackage({}, dir / "model");
    const std::string base = good.stem().string();
    const fs::path zip = dir / (base + ".zip");
    jvr::test::MakeZipBomb(zip, base + ".xml", c.bombSize, c.bombStated);
    if (!c.sealed) {
      fs::copy_file(zip, importFolder / zip.filename());
      return importFolder / zip.filename();
    }
    const fs::path sealed = importFolder / (base + ".dat");
    const int id = static_cast<int>(
        Count(fmt::format("SELECT emitent_id_web c FROM jvr_emitent WHERE emitent_num_owner = {}", kEmitent)));
    const std::string container = fmt::format("JVR_WEB_{}", id);
    const std::string publicKey = crypto::BinToHexStr(crypto::TEnDeCrypt().ExportPublicKeyBlob(container));
    std::string error;
    EXPECT_TRUE(crypto::EncryptFileForEmitent(zip, sealed, publicKey, error, "JVR_YD_EXPORT")) << error;
    return sealed;
  }

  // Queues the file and lets a package manager in a forked process take it; the child reports its
  // journal and the rise of its peak memory through a pipe.
  Outcome ProcessInChild(const fs::path& file) {
    EXPECT_TRUE(webin::TdmMainDataModule::AddFileToOrderList(connection, file));
    connection.Connect();
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      std::string report;
      try {
        report = ImportHere();
      } catch (const std::exception& e) {
        report = std::string("-1\nthe child failed: ") + e.what() + "\n";
      }
      for (std::size_t done = 0; done < report.size();) {
        const ssize_t n = ::write(fds[1], report.data() + done, report.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      // The parent's connection and files are the parent's: nothing is torn down here.
      ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
      report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome outcome;
    std::istringstream lines(report);
    std::string line;
    if (std::getline(lines, line)) outcome.peakKb = std::stol(line);
    while (std::getline(lines, line)) outcome.journal.push_back(line);
    return outcome;
  }

 private:
  // Runs in the child: a connection of its own, then the manager as the package thread runs it.
  std::string ImportHere() {
    settings::TdmConnection own;
    own.server = connection.server;
    own.userName = connection.userName;
    own.password = connection.password;
    own.schema = connection.schema;
    own.Connect();
    std::vector<std::string> lines;
    TPackageManager manager(importFolder, {}, [&lines](std::string_view message, log::LogLevel) {
      std::string text(message);
      std::replace(text.begin(), text.end(), '\n', ' ');
      lines.push_back(std::move(text));
    });
    manager.SetSettleTime(std::chrono::milliseconds(0));
    manager.RecoverTemp();
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const long before = StatusKb("VmRSS:");
    int rounds = 0;
    while (manager.ProcessNext(own) && ++rounds < 10) {
    }
    const long peak = StatusKb("VmHWM:") - before;
    own.Disconnect();
    std::string report = std::to_string(peak) + "\n";
    for (const auto& line : lines) report += line + "\n";
    return report;
  }
};

TEST_P(HostilePackageTest, EndsWhereTheTableSaysWithItsReasonAndFlatMemory) {
  const HostileCase& c = GetParam();
  const fs::path file = MakeHostile(c);
  const Outcome outcome = ProcessInChild(file);
  std::string journal;
  for (const auto& line : outcome.journal) journal += line + "\n";

  EXPECT_EQ(FilesIn(importFolder / c.folder), std::vector<std::string>{file.filename().string()}) << journal;
  EXPECT_FALSE(fs::exists(file));
  for (const auto& name : FilesIn(importFolder)) EXPECT_NE(name.rfind("$Temp_", 0), 0u) << "left behind: " << name;
  const std::string status = OrderListStatus(file);
  if (std::string_view(c.folder) == "Error") {
    EXPECT_EQ(status.rfind("ERROR: ", 0), 0u) << status;
    EXPECT_NE(status.find(c.reason), std::string::npos) << status;
    bool logged = false;
    for (const auto& line : outcome.journal) {
      logged = logged || (line.rfind("Error: ", 0) == 0 && line.find(c.reason) != std::string::npos);
    }
    EXPECT_TRUE(logged) << c.reason << "\n" << journal;
  } else {
    EXPECT_EQ(status, "(none)");
    bool completed = false;
    for (const auto& line : outcome.journal) completed = completed || line.find("  completed: ") != std::string::npos;
    EXPECT_TRUE(completed) << journal;
  }
  RecordProperty("peak_kB", std::to_string(outcome.peakKb));
  EXPECT_GE(outcome.peakKb, 0) << journal;
  EXPECT_LT(outcome.peakKb, kFlatKb) << "the import raised the peak memory by " << outcome.peakKb << " kB";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePackageTest,
    ::testing::Values(
        HostileCase{.name = "GoodPackage", .folder = "Back", .reason = ""},
        HostileCase{.name = "ElementOf48MB",
                    .tamper =
                        [](const fs::path& data) {
                          WriteLarge(data, HeadOf(data) + "<SERVICE_LIST><SERVICE><ID>1</ID><Name>", 'x', 48 * kMiB,
                                     "</Name></SERVICE></SERVICE_LIST></RequestsData>");
                        },
                    .folder = "Error",
                    .reason = "element longer than 4194304 bytes (MaxXmlElementMB) at offset ",
                    .limits = kXmlLimits},
        HostileCase{.name = "BlanksOf48MBBetweenLists",
                    .tamper =
                        [](const fs::path& data) {
                          WriteLarge(data, HeadOf(data) + "<SERVICE_LIST/>", ' ', 48 * kMiB,
                                     "<SERVICE_LIST/></RequestsData>");
                        },
                    .folder = "Error",
                    .reason = "text longer than 4194304 bytes (MaxXmlElementMB) at offset ",
                    .limits = kXmlLimits},
        HostileCase{.name = "CommentOf48MB",
                    .tamper =
                        [](const fs::path& data) {
                          WriteLarge(data, HeadOf(data) + "<!--", 'x', 48 * kMiB, " --><SERVICE_LIST/></RequestsData>");
                        },
                    .folder = "Error",
                    .reason = "comment longer than 4194304 bytes (MaxXmlElementMB) at offset ",
                    .limits = kXmlLimits},
        HostileCase{
            .name = "BlanksOf48MBBeforeTheRoot",
            .tamper =
                [](const fs::path& data) { WriteLarge(data, "", '\n', 48 * kMiB, HeadOf(data) + "</RequestsData>"); },
            .folder = "Error",
            .reason = "text longer than 4194304 bytes (MaxXmlElementMB) at offset 0",
            .limits = kXmlLimits},
        HostileCase{.name = "AListOfAMillionEmptyElements",
                    .tamper =
                        [](const fs::path& data) {
                          std::string body;
                          for (int i = 0; i < 1000; ++i) body += "<a/>";
                          const std::string head = HeadOf(data);
                          std::ofstream out(data, std::ios::binary | std::ios::trunc);
                          out << head << "<SERVICE_LIST>";
                          for (int i = 0; i < 1000; ++i) out << body;
                          out << "</SERVICE_LIST></RequestsData>";
                        },
                    .folder = "Error",
                    .reason = "element holding more than 65536 elements and attributes (MaxXmlElementMB)",
                    .limits = kXmlLimits},
        HostileCase{.name = "ZipBombOf1GiB",
                    .make = Make::ZipBomb,
                    .bombSize = 1024 * kMiB,
                    .folder = "Error",
                    .reason = "unpacks to 1073741824 bytes, more than 200 times its size (MaxUnpackRatio)"},
        HostileCase{.name = "SealedZipBombOf1GiB",
                    .make = Make::ZipBomb,
                    .sealed = true,
                    .bombSize = 1024 * kMiB,
                    .folder = "Error",
                    .reason = "unpacks to 1073741824 bytes, more than 200 times its size (MaxUnpackRatio)"},
        HostileCase{.name = "ZipBombOf3GiB",
                    .make = Make::ZipBomb,
                    .bombSize = 3072 * kMiB,
                    .folder = "Error",
                    .reason = "the archive unpacks to 3221225472 bytes, more than the limit of 2147483648 bytes "
                              "(MaxUnpackedMB)"},
        HostileCase{.name = "EntryStating1MiBHolding1GiB",
                    .make = Make::ZipBomb,
                    .bombSize = 1024 * kMiB,
                    .bombStated = kMiB,
                    .folder = "Error",
                    .reason = "\": entry \"JVRYDExport_7700101_20240506070809123.xml\": damaged data"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jvr::webin::test

// Packages of the web-out export made from the private web database and delivered into real
// folders; the archives are opened with Info-ZIP.
#include <sys/stat.h>

#include <functional>
#include <regex>
#include <set>

#include <fmt/format.h>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/package/Errors.h"
#include "tests/exchange/common/shell/UncheckedPass.h"
#include "tests/exchange/webout/WebOutFixture.h"

namespace jvr::webout::test {
namespace {

namespace fs = std::filesystem;

// Helpers over WebOutFixture for targets that are delivered into the sharing folder, for reading
// archives and for counting package state in the database.
class PackageExportTest : public WebOutFixture {
 public:  // the cases of a table use them
  // Filial 0 and the fixture's sharing folder. No mail fields are set.
  EmitentTarget Target(int emitent) {
    EmitentTarget t;
    t.emitentWebId = emitent;
    t.emitent = emitent;
    t.filial = 0;
    t.sharingFolder = sharingFolder;
    return t;
  }

  // The data XML of an archive in the sharing folder (Info-ZIP, the web-to-YD password).
  std::string DataXml(const fs::path& archive) {
    // The extracted XML goes to one fixed file, so each call overwrites the last.
    const fs::path out = dir / "unzipped.xml";
    const std::string password = archive::ArchivePassword(archive::PackageDirection::WebToYD);
    // -p writes the archive's contents to stdout and -qq silences unzip. This is EXPECT and not
    // ASSERT, so a failed unzip still returns whatever the file holds.
    EXPECT_EQ(jvr::test::RunCommand(
                  fmt::format("unzip -qq -P '{}' -p '{}' > '{}'", password, archive.string(), out.string())),
              0);
    return jvr::test::ReadFile(out);
  }

  std::vector<std::string> ListTags(const std::string& xml) {
    std::vector<std::string> tags;
    // Matches only bare opening tags such as "<RECHARGE_LIST>", never closing tags or tags with
    // attributes. The result is in document order, one entry per element.
    const std::regex list("<([A-Z_]+_LIST)>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), list); it != std::sregex_iterator(); ++it) {
      tags.push_back((*it)[1]);
    }
    return tags;
  }

  long long Sent(const std::string& id) {
    return Count(
        fmt::format("SELECT count(*) FROM jvr_web_out_package WHERE package_id = '{}' AND send_date IS NOT NULL", id));
  }
  // Counts the package's rows in the repeat view. 1 means it waits to be sent again.
  long long Repeated(const std::string& id) {
    return Count(fmt::format("SELECT count(*) FROM v_emitent_list_repeated WHERE package_id = '{}'", id));
  }
  void Execute(const std::string& sql) { connection.session().Execute(sql); }

  // The jobs of a list that belong to this test's emitents (other tests' emitents share the database).
  template <class Job>
  std::vector<std::unique_ptr<Job>> Own(std::vector<std::unique_ptr<Job>> jobs) {
    // Jobs of other emitents are destroyed here. The kept ones are returned in their original
    // order.
    std::erase_if(jobs, [](const auto& job) {
      return job->Target().emitentWebId != kEmitentA && job->Target().emitentWebId != kEmitentB;
    });
    return jobs;
  }
};

TEST_F(PackageExportTest, NewDataPackageCarriesTheRequestsInListOrderWithoutEmptyLists) {
  AddRecharge(kEmitentA, 930101);
  Execute(
      fmt::format("INSERT INTO jvr_lost_card_request VALUES (930102, {}, 5, 1, '7000002', "
                  "'2024-05-06 07:08:09', 'Карта \\u4E2D утеряна', NULL)",
                  kEmitentA));
  Execute(
      fmt::format("INSERT INTO jvr_fleet_manager_request (emitent_web_id, client_petrol_id, id_manager, "
                  "name_manager, phone, operation_id) VALUES ({}, 5, 7, 'Иванов', '+7900', 1)",
                  kEmitentA));
  // fmt turns the doubled braces into single ones, so the stored id is "{YD-9}".
  Execute(fmt::format("INSERT INTO jvr_web_package_status_request (emitent_web_id, package_id) VALUES ({}, '{{YD-9}}')",
                      kEmitentA));

  auto jobs = Own(GetNewDataPackages(Context()));
  // Only emitent A has pending requests among this test's emitents, so exactly one job is
  // expected.
  ASSERT_EQ(jobs.size(), 1U) << "only the emitent with something to send";
  TEmitentPackageExport& job = *jobs[0];
  const std::string id = job.PackageId();
  // 38 characters: a 36-character GUID inside braces.
  ASSERT_EQ(id.size(), 38U);
  const std::string name = job.FileName();
  // The 17 digits begin with the 14 of the date and time to the second that DateTimeCreate shows
  // (see JobsOfOneEmitentNeverShareADataFile), followed by three more.
  EXPECT_TRUE(std::regex_match(name, std::regex("JVRWebExport_9300100_\\d{17}\\.xml"))) << name;
  job.Export();
  ASSERT_TRUE(job.Delivered()) << JournalText();

  const auto files = FilesIn(sharingFolder);
  ASSERT_EQ(files.size(), 1U);
  // The archive takes the data file's stem with ".zip".
  EXPECT_EQ(files[0], fs::path(name).stem().string() + ".zip");
  const std::string xml = DataXml(sharingFolder / files[0]);
  EXPECT_NE(xml.find("<RequestsData PackageId=\"" + id + "\" Emitent=\"93001\" Filial=\"0\""), std::string::npos)
      << xml;
  EXPECT_NE(xml.find("Version=\"2.9.2.0\""), std::string::npos);
  // Lists come in a fixed order, and lists with no rows do not appear at all.
  EXPECT_EQ(ListTags(xml), (std::vector<std::string>{"RECHARGE_LIST", "BLOCK_CARD_LIST", "FLEET_MANAGER_LIST",
                                                     "STATUS_REQUEST_LIST"}));
  EXPECT_NE(xml.find("<Comment>Карта 中 утеряна</Comment>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<ManaagerName>Иванов</ManaagerName>"), std::string::npos);
  EXPECT_NE(xml.find("<Id>{YD-9}</Id>"), std::string::npos);

  EXPECT_EQ(Sent(id), 1);
  EXPECT_TRUE(JournalHas("New data Export EmitentWebId = 93001 PackageID =  " + id)) << JournalText();
  EXPECT_TRUE(JournalHas("Pack and send to: "));
  // The requests sent with the package are not offered again.
  EXPECT_TRUE(Own(GetNewDataPackages(Context())).empty()) << "nothing left to send";
  jobs.clear();
  // Checked after the jobs are destroyed: no data file with the package's name stays in
  // workFolder.
  EXPECT_FALSE(fs::exists(workFolder / name));
}

TEST_F(PackageExportTest, ManyItemsStayInOneListElement) {
  // generate_series inserts 2500 requests with ids 940001 to 942500 and amounts 0.5 to 1250.
  connection.session().Execute(
      fmt::format("INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_petrol_id, client_type_petrol_id, "
                  "card_number, amount, service_id, date_of) SELECT 940000 + g, {}, g, 1, 'C' || g, g * 0.5, 3, "
                  "'2024-01-01' FROM generate_series(1, 2500) g",
                  kEmitentA));
  TEmitentPackageExport job(Context(), Target(kEmitentA));
  job.Export();
  ASSERT_TRUE(job.Delivered()) << JournalText();
  const std::string xml = DataXml(sharingFolder / FilesIn(sharingFolder).at(0));
  // All 2500 rows stay inside a single RECHARGE_LIST element, with no split into several lists.
  EXPECT_EQ(ListTags(xml), std::vector<std::string>{"RECHARGE_LIST"});
  std::size_t items = 0;
  // Each search starts one character past the last hit, so every "<RECHARGE>" is counted once.
  for (std::size_t p = xml.find("<RECHARGE>"); p != std::string::npos; p = xml.find("<RECHARGE>", p + 1)) ++items;
  EXPECT_EQ(items, 2500U);
}

TEST_F(PackageExportTest, RepeatedPackageKeepsItsIdUnderANewNameAndLeavesTheRepeatList) {
  AddRecharge(kEmitentA, 930201);
  std::string id;
  std::string firstName;
  {
    // The first job lives only inside this block and is gone before the repeat list is read.
    TEmitentPackageExport job(Context(), Target(kEmitentA));
    job.Export();
    id = job.PackageId();
    firstName = job.FileName();
  }
  // Moving the send date two days back makes the delivered package appear in the repeat list.
  Execute("UPDATE jvr_web_out_package SET send_date = localtimestamp(0) - interval '2 days' WHERE package_id = '" + id +
          "'");
  auto repeated = Own(GetRepeatedPackages(Context()));
  ASSERT_EQ(repeated.size(), 1U);
  EXPECT_EQ(repeated[0]->PackageId(), id);
  // The same id goes out under a new file name.
  EXPECT_NE(repeated[0]->FileName(), firstName);
  repeated[0]->Export();
  ASSERT_TRUE(repeated[0]->Delivered()) << JournalText();
  EXPECT_TRUE(JournalHas("Repeated Export EmitentWebId = 93001 PackageID =  " + id));
  EXPECT_EQ(Repeated(id), 0);
  // The sharing folder now holds the first archive and the repeat.
  EXPECT_EQ(FilesIn(sharingFolder).size(), 2U);
  const std::string xml = DataXml(sharingFolder / (Stem(repeated[0]->FileName()) + ".zip"));
  EXPECT_NE(xml.find("PackageId=\"" + id + "\""), std::string::npos);
  EXPECT_EQ(ListTags(xml), std::vector<std::string>{"RECHARGE_LIST"});
}

TEST_F(PackageExportTest, ConfirmationJobWithoutRowsWritesNothing) {
  // No import rows are waiting, so the confirmation job has nothing to write.
  TConfirmPackageExport job(Context(), Target(kEmitentA));
  job.Export();
  job.UpdConfirmSentStatus();
  EXPECT_FALSE(job.Delivered());
  EXPECT_TRUE(FilesIn(sharingFolder).empty());
  EXPECT_TRUE(Own(GetConfirmPackages(Context())).empty());
}

TEST_F(PackageExportTest, ConfirmationsAreMarkedSentOnlyAfterTheirDelivery) {
  // One imported package with status 1 is waiting for its confirmation.
  Execute(
      fmt::format("INSERT INTO jvr_package_import (package_id, emitent_id_web, status, imported_at) VALUES "
                  "('{{C-9}}', {}, 1, '2024-05-06 07:08:09')",
                  kEmitentA));
  const fs::path blocked = dir / "blocked";
  {
    auto jobs = Own(GetConfirmPackages(Context()));
    ASSERT_EQ(jobs.size(), 1U);
    // The file stands where the sharing folder should be, so the delivery fails.
    jvr::test::WriteFile(blocked, "a file where the sharing folder should be");
    EmitentTarget t = Target(kEmitentA);
    t.sharingFolder = blocked;
    // A separate job with the blocked target is built. The listed job only proves that the row is
    // offered.
    TConfirmPackageExport job(Context(), t);
    job.Export();
    job.UpdConfirmSentStatus();
    EXPECT_FALSE(job.Delivered());
  }
  // UpdConfirmSentStatus after a failed delivery marks nothing, so the row is listed again.
  EXPECT_EQ(Own(GetConfirmPackages(Context())).size(), 1U) << "an undelivered confirmation is listed again";

  auto jobs = Own(GetConfirmPackages(Context()));
  ASSERT_EQ(jobs.size(), 1U);
  jobs[0]->Export();
  // The sent mark comes from this call after Export, and only for a delivered job.
  jobs[0]->UpdConfirmSentStatus();
  ASSERT_TRUE(jobs[0]->Delivered()) << JournalText();
  EXPECT_TRUE(JournalHas("Confirm Export EmitentWebId = 93001 PackageID =  " + jobs[0]->PackageId()));
  EXPECT_TRUE(Own(GetConfirmPackages(Context())).empty());
  const std::string xml = DataXml(sharingFolder / FilesIn(sharingFolder).at(0));
  EXPECT_EQ(ListTags(xml), std::vector<std::string>{"PACKAGE_CONFIRM_LIST"});
  EXPECT_NE(xml.find("<ID>{C-9}</ID>"), std::string::npos) << xml;
}

// A delivery that fails leaves the package without a send date, and the repeat list sends it.
// Each case: how the delivery is made to fail, and the line the journal gets.
TEST_F(PackageExportTest, FailedDeliveriesMarkNothingSentAndThePackageIsRepeated) {
  using Job = TEmitentPackageExport;
  // setUp runs before the job exists. beforeExport, which may be empty, runs after construction,
  // when FileName is known. journal gives the expected line.
  struct Case {
    const char* name;
    std::function<void(PackageExportTest&, EmitentTarget&)> setUp;
    std::function<void(PackageExportTest&, const Job&)> beforeExport;
    std::function<std::string(const Job&)> journal;
  };
  const Case cases[] = {
      {"sharing folder that cannot be written (a file in its place)",
       [](PackageExportTest& t, EmitentTarget& target) {
         // A file at the target path makes the move into it fail.
         target.sharingFolder = t.dir / "not-a-folder";
         jvr::test::WriteFile(target.sharingFolder, "x");
       },
       {},
       [](const Job&) { return std::string("Moving file error #20"); }},
      {"sharing folder missing",
       [](PackageExportTest& t, EmitentTarget& target) { target.sharingFolder = t.dir / "missing"; },
       {},
       [](const Job&) { return std::string("Moving file error #2"); }},
      {"encryption with a bad key",
       [](PackageExportTest& t, EmitentTarget&) {
         // 'ZZ' is a key that the crypt step cannot use.
         t.connection.session().Execute(
             fmt::format("UPDATE jvr_emitent SET use_export_crypt = 1, export_key_data = 'ZZ', emitent_number = {0}, "
                         "emitent_num_owner = {0} WHERE emitent_id_web = {0}",
                         kEmitentA));
       },
       {},
       [](const Job&) { return std::string("Cannot crypt data: "); }},
      {"archive that cannot be written (a folder where it is written)", [](PackageExportTest&, EmitentTarget&) {},
       [](PackageExportTest& t, const Job& job) {
         // A folder at the archive's ".zip.part" path makes writing the archive fail. It needs the
         // job's file name, which is why this step is a beforeExport.
         fs::path part = t.workFolder / Stem(job.FileName());
         part += ".zip.part";
         fs::create_directories(part);
       },
       [](const Job& job) { return "Cannot make the archive of " + job.FileName(); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    // The recharge ids are 930301 to 930304, one per case.
    AddRecharge(kEmitentA, 930300 + ++n);
    EmitentTarget target = Target(kEmitentA);
    c.setUp(*this, target);
    Job job(Context(), target);
    // An empty std::function is false, so only the last case runs this step.
    if (c.beforeExport) c.beforeExport(*this, job);
    job.Export();
    EXPECT_FALSE(job.Delivered());
    EXPECT_EQ(Sent(job.PackageId()), 0);
    EXPECT_EQ(Repeated(job.PackageId()), 1);
    EXPECT_EQ(
        Count(fmt::format("SELECT delivery_failed FROM jvr_web_out_package WHERE package_id = '{}'", job.PackageId())),
        1);
    EXPECT_TRUE(JournalHas(c.journal(job))) << JournalText();
    EXPECT_TRUE(JournalHas("Package " + job.PackageId() + " was not delivered; it is sent again later"));
    // The failure gives exactly one error line and is not reported twice.
    EXPECT_EQ(ErrorLines(), 1U) << "the failure is named once:\n" << JournalText();
    // The delivery line is never written when the delivery fails.
    EXPECT_FALSE(JournalHas("Pack and send to: ")) << JournalText();
    EXPECT_TRUE(FilesIn(workFolder).empty()) << "no data file and no archive left behind";
    EXPECT_TRUE(FilesIn(sharingFolder).empty());
    // Turns encryption off again so that the bad key of the third case does not break the fourth.
    Execute(fmt::format("UPDATE jvr_emitent SET use_export_crypt = 0 WHERE emitent_id_web = {}", kEmitentA));
  }
}

// A status request is answered only by a new-data package that arrived. One whose package did not
// arrive (its delivery failed, or it was left unfinished) goes with the next new-data package; the
// repeat of the package carries no status requests and answers none.
TEST_F(PackageExportTest, AStatusRequestOfAPackageThatDidNotArriveGoesWithTheNextNewDataPackage) {
  struct Case {
    const char* name;
    // Makes the package that was to answer the status request, and leaves it undelivered; its id.
    std::function<std::string(PackageExportTest&)> undelivered;
  };
  const Case cases[] = {
      {"its delivery failed",
       [](PackageExportTest& t) {
         // A target whose sharing folder is replaced by a file. The fixture's own sharing folder
         // is untouched.
         EmitentTarget broken = t.Target(kEmitentA);
         broken.sharingFolder = t.dir / "blocked";
         jvr::test::WriteFile(broken.sharingFolder, "a file where the sharing folder should be");
         TEmitentPackageExport job(t.Context(), broken);
         job.Export();
         EXPECT_FALSE(job.Delivered());
         // Only the blocking file is removed. Later deliveries go to the fixture's sharing folder.
         fs::remove(broken.sharingFolder);
         return job.PackageId();
       }},
      {"it was registered and never finished",
       [](PackageExportTest& t) {
         const std::string id = "{93000000-0000-0000-0000-0000000000F1}";
         // Registers the package under this id for emitent A through the data layer, and no export
         // follows.
         shell::test::UncheckedPass().Write([&](const shell::Writing& writing) {
           t.data->AddEntriesToPackage(writing, id, kEmitentA, package::DateTime(), [] {});
         });
         // Moving registered_at two hours back makes the unfinished package appear in the repeat
         // list.
         t.Execute(
             "UPDATE jvr_web_out_package SET registered_at = localtimestamp(0) - interval '2 hours' "
             "WHERE package_id = '" +
             id + "'");
         return id;
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ids are "{YD-S1}" and "{YD-S2}", because fmt's doubled braces give literal ones.
    const std::string asked = fmt::format("{{YD-S{}}}", ++n);
    Execute(fmt::format("INSERT INTO jvr_web_package_status_request (emitent_web_id, package_id) VALUES ({}, '{}')",
                        kEmitentA, asked));
    const std::string undelivered = c.undelivered(*this);

    auto repeated = Own(GetRepeatedPackages(Context()));
    ASSERT_EQ(repeated.size(), 1U);
    ASSERT_EQ(repeated[0]->PackageId(), undelivered);
    repeated[0]->Export();
    ASSERT_TRUE(repeated[0]->Delivered()) << JournalText();
    EXPECT_EQ(Sent(undelivered), 1);
    const std::string repeatXml = DataXml(sharingFolder / (Stem(repeated[0]->FileName()) + ".zip"));
    // The repeat carries no list at all, so the status request is not answered by it.
    EXPECT_TRUE(ListTags(repeatXml).empty()) << repeatXml;

    auto jobs = Own(GetNewDataPackages(Context()));
    // The status request is still pending, so a new-data job is made for it.
    ASSERT_EQ(jobs.size(), 1U) << "the status request still waits for its answer";
    jobs[0]->Export();
    ASSERT_TRUE(jobs[0]->Delivered()) << JournalText();
    const std::string xml = DataXml(sharingFolder / (Stem(jobs[0]->FileName()) + ".zip"));
    EXPECT_EQ(ListTags(xml), std::vector<std::string>{"STATUS_REQUEST_LIST"});
    EXPECT_NE(xml.find("<Id>" + asked + "</Id>"), std::string::npos) << xml;
    EXPECT_TRUE(Own(GetNewDataPackages(Context())).empty()) << "answered";
    // Empties the sharing folder so the next case starts with it empty.
    for (const std::string& file : FilesIn(sharingFolder)) fs::remove(sharingFolder / file);
  }
}

TEST_F(PackageExportTest, ATakenNameInTheSharingFolderGivesTheNextFreeOne) {
  AddRecharge(kEmitentA, 930401);
  TEmitentPackageExport job(Context(), Target(kEmitentA));
  const std::string zip = Stem(job.FileName()) + ".zip";
  // A file already holding the archive's name must not be overwritten.
  jvr::test::WriteFile(sharingFolder / zip, "earlier package");
  job.Export();
  ASSERT_TRUE(job.Delivered()) << JournalText();
  EXPECT_EQ(jvr::test::ReadFile(sharingFolder / zip), "earlier package");
  EXPECT_EQ(FilesIn(sharingFolder).size(), 2U);
}

// Two jobs of one emitent made in the same millisecond never share a data file: the second
// moves its creation time on, and its name and "DateTimeCreate" agree.
TEST_F(PackageExportTest, JobsOfOneEmitentNeverShareADataFile) {
  std::vector<std::unique_ptr<TEmitentPackageExport>> jobs;
  // All five jobs are built back to back, before any of them exports.
  for (int i = 0; i < 5; ++i) jobs.push_back(std::make_unique<TEmitentPackageExport>(Context(), Target(kEmitentA)));
  std::set<std::string> names;
  for (const auto& job : jobs) {
    names.insert(job->FileName());
    // The name fixed at construction matches the name the package reports.
    EXPECT_EQ(job->FileName(), job->GetPackageFileName());
  }
  EXPECT_EQ(names.size(), jobs.size());

  // Each package says in "DateTimeCreate" the time its name carries (the attribute holds whole
  // seconds).
  const std::regex created("DateTimeCreate=\"(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})");
  for (const auto& job : jobs) {
    job->Export();
    ASSERT_TRUE(job->Delivered()) << JournalText();
    const std::string xml = DataXml(sharingFolder / (Stem(job->FileName()) + ".zip"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(xml, m, created)) << xml.substr(0, 300);
    std::string digits;
    for (std::size_t i = 1; i < m.size(); ++i) digits += m[i];
    // 35 characters: the 21-character prefix plus the 14 digits of the date and time.
    EXPECT_EQ("JVRWebExport_9300100_" + digits, job->FileName().substr(0, 35));
  }
}

// A new-data package under a given id (an id the GUID source failed to make, in this test).
class GivenIdExport final : public TEmitentPackageExport {
 public:
  // Passes the given id to the base's three-argument constructor.
  GivenIdExport(const WebOutContext& context, const EmitentTarget& target, std::string id)
      : TEmitentPackageExport(context, target, std::move(id)) {}
};

// A package whose registration fails, or that has no id at all, sends nothing under the
// unregistered id: the job ends, and its requests wait for the next package.
TEST_F(PackageExportTest, AFailedRegistrationEndsTheJob) {
  struct Case {
    const char* name;
    std::function<std::string(PackageExportTest&)> packageId;
    const char* journal;
  };
  const Case cases[] = {
      {"an id another package holds",
       [](PackageExportTest& t) {
         const std::string id = "{93000000-0000-0000-0000-000000000001}";
         // A row that already holds the id makes the registration hit the primary key.
         t.connection.session().Execute(fmt::format(
             "INSERT INTO jvr_web_out_package (package_id, emitent_id_web) VALUES ('{}', {})", id, kEmitentA));
         return id;
       },
       "jvr_web_out_package_pkey"},
      {"no id", [](PackageExportTest&) { return std::string(); }, "No package id could be made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    // Both cases use recharge 930501. It is deleted at the end of each case so that the next case
    // can insert it again.
    AddRecharge(kEmitentA, 930501);
    GivenIdExport job(Context(), Target(kEmitentA), c.packageId(*this));
    // The failed registration ends Export with an exception, before any delivery.
    EXPECT_THROW(job.Export(), std::exception);
    // In the "no id" case the journal line ends right after "Packageid = ".
    EXPECT_TRUE(JournalHas("Packageid = " + job.PackageId())) << JournalText();
    EXPECT_TRUE(JournalHas(c.journal)) << JournalText();
    EXPECT_FALSE(job.Delivered());
    EXPECT_TRUE(FilesIn(sharingFolder).empty());
    // The request is not tied to any package and waits for the next one.
    EXPECT_EQ(Count("SELECT count(*) FROM v_jvr_request_package "
                    "WHERE request_table = 'jvr_dr_request' AND request_id = 930501 AND package_id IS NULL"),
              1);
    // The empty id is not registered either.
    EXPECT_EQ(Count("SELECT count(*) FROM jvr_web_out_package WHERE package_id = ''"), 0);
    Execute("DELETE FROM jvr_dr_request WHERE dr_request_id = 930501");
  }
}

// A sealed package: the ".dat" in the sharing folder opens with the YD side's key, and holds the
// archive of the data file.
TEST_F(PackageExportTest, SealedPackageOpensWithTheKeyOfTheReceivingSide) {
  AddRecharge(kEmitentA, 931001);
  crypto::TEnDeCrypt crypt;
  // The blob is made for the name that DecryptPackageFile is given below.
  const std::string blob = crypt.GenerateExchangeKey("JVR_WEBOUT_TEST_YD");
  ASSERT_FALSE(blob.empty()) << crypt.ErrorText();
  std::string hex;
  // Each byte becomes two uppercase hex digits for export_key_data.
  for (const unsigned char b : blob) hex += fmt::format("{:02X}", b);
  Execute(fmt::format("UPDATE jvr_emitent SET use_export_crypt = 1, export_key_data = '{}' WHERE emitent_id_web = {}",
                      hex, kEmitentA));
  TEmitentPackageExport job(Context(), Target(kEmitentA));
  job.Export();
  ASSERT_TRUE(job.Delivered()) << JournalText();
  const auto files = FilesIn(sharingFolder);
  // A sealed package leaves only the ".dat" file and no ".zip" beside it.
  ASSERT_EQ(files, std::vector<std::string>{Stem(job.FileName()) + ".dat"});
  EXPECT_TRUE(JournalHas("Exchange data files crypted"));
  std::string error;
  const fs::path zip = dir / "opened.zip";
  ASSERT_TRUE(crypto::DecryptPackageFile(sharingFolder / files[0], zip, "JVR_WEBOUT_TEST_YD", error)) << error;
  EXPECT_NE(DataXml(zip).find("<RECHARGE>"), std::string::npos);
  EXPECT_TRUE(FilesIn(workFolder).empty()) << "the data file is never written on its own";
}

// A list that fails ends the package: nothing is delivered, no send date, and the package is
// repeated later with the list whole.
TEST_F(PackageExportTest, AFailingListAbortsThePackage) {
  AddRecharge(kEmitentA, 930901);
  const std::string routine = "jvr_utils__get_card_detail_list(varchar)";
  // pg_get_functiondef gives a complete CREATE OR REPLACE statement, so running it again restores
  // the routine.
  const std::string original = Text("SELECT pg_get_functiondef('" + routine + "'::regprocedure)");
  struct Restore {
    PackageExportTest& t;
    std::string sql;
    // The destructor runs on every way out of the test, ASSERT returns included, and puts the
    // routine back.
    ~Restore() { t.connection.session().Execute(sql); }
  } restore{*this, original};
  // Same name and arguments, but every call raises an error.
  Execute(
      "CREATE OR REPLACE FUNCTION jvr_utils__get_card_detail_list(p_package_id varchar) "
      "RETURNS TABLE (client_petrol_id integer, client_type_petrol_id integer, card_number varchar, "
      "phone varchar, operation_id integer) LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'list broken'; END $$");
  TEmitentPackageExport job(Context(), Target(kEmitentA));
  // The failing routine surfaces as MapperError from Export.
  EXPECT_THROW(job.Export(), package::MapperError);
  EXPECT_FALSE(job.Delivered());
  EXPECT_TRUE(FilesIn(sharingFolder).empty());
  EXPECT_EQ(Sent(job.PackageId()), 0);
  EXPECT_EQ(Repeated(job.PackageId()), 1);
  // The journal names the mapper whose list failed.
  EXPECT_TRUE(JournalHas("TCardDetailMapper")) << JournalText();
}

}  // namespace
}  // namespace jvr::webout::test

#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "exchange/common/log/Log.h"
#include "exchange/common/shell/ExportPass.h"

namespace jvr::mail {
class TSMTPSender;
}  // namespace jvr::mail

namespace jvr::delivery {

// A package that cannot be delivered for a reason the caller must hear of (a missing file).
class DeliveryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where and how the packages of one issuer go: what an exporter reads from its settings once.
struct DeliveryRoute {
  std::filesystem::path sharingFolder;
  bool byMail = false;
  bool saveToBackup = false;
  std::string recipient;
  int issuer = 0;
  int filial = 0;
  bool encrypt = false;
  std::string publicKeyHex;
  std::string keyContainer;
  std::string archivePassword;
  std::chrono::milliseconds mailWait{std::chrono::minutes(5)};
};

// The files of one package and the folders its archive is made in.
struct DeliveryPackage {
  std::vector<std::filesystem::path> files;  // zipped into the archive, the data file first
  std::string packageId;
  std::string packageName;           // the data file's name (named in the letter)
  std::filesystem::path workFolder;  // the archive of a shared-folder delivery is made here
  std::filesystem::path outbox;      // ... and that of a mail delivery here
  // Or the archive itself, made already in ArchiveFolder (by the exporter, as the data was written).
  std::filesystem::path archive;
};

// Where and how one package goes.
struct DeliveryTarget : DeliveryRoute, DeliveryPackage {
  DeliveryTarget(DeliveryRoute route, DeliveryPackage package, mail::TSMTPSender* sender_, std::stop_token stop_,
                 shell::ExportPass pass_)
      : DeliveryRoute(std::move(route)),
        DeliveryPackage(std::move(package)),
        sender(sender_),
        stop(std::move(stop_)),
        pass(std::move(pass_)) {}

  mail::TSMTPSender* sender = nullptr;  // needed for a mail delivery
  std::stop_token stop;                 // cuts the wait for the mail server short
  // The export pass whose steps write the package where another exporter may be working (its
  // archive begun and published, sealed, put into the sharing folder or mailed: DeliveryWrites.h).
  shell::ExportPass pass;
};

// Where the archive of the package is made: the outbox for a mail delivery, else the work folder.
[[nodiscard]] const std::filesystem::path& ArchiveFolder(const DeliveryTarget& target) noexcept;

// Delivers one package: zips its files (once) unless its archive is made already, seals the archive when encryption is
// on, and puts it into the sharing folder (written as ".part", published onto a free name) or mails it and waits,
// bounded and interruptibly, for the server's answer. Whatever a failed attempt made is removed when the object goes
// away; a delivered file goes to "Back" or away.
class PackageDelivery : public log::LogSource {
 public:
  PackageDelivery(DeliveryTarget target, log::LogCallback log);
  ~PackageDelivery();
  PackageDelivery(const PackageDelivery&) = delete;
  PackageDelivery& operator=(const PackageDelivery&) = delete;

  // True when the package reached the sharing folder or the mail server accepted it. Throws
  // DeliveryError when a file to send is missing. An archive made already is the object's from its
  // construction: it goes to the sharing folder, the mail server or "Back", or away.
  bool Deliver();
  bool SendToSharedFolder();
  bool SendByMail();
  // Removes the archive or envelope of a failed attempt.
  void RemoveLeftovers() noexcept;
  // The name the package got in the sharing folder (after a shared-folder delivery).
  [[nodiscard]] const std::filesystem::path& Published() const noexcept { return published_; }

  // Moves `file` into "<its folder>/Back" under the name of `name` (replacing, copying across file
  // systems), with a journal line either way.
  static void MoveToBack(const std::filesystem::path& file, const std::filesystem::path& name,
                         const log::LogCallback& log);

 private:
  DeliveryTarget target_;
  std::filesystem::path deliveryFile_;  // the archive or envelope while it is in the work folders
  std::filesystem::path published_;

  void RequireFiles() const;
  // The archive to deliver (sealed when encryption is on); empty when none could be made.
  std::filesystem::path MakeDeliveryFile(bool uniqueEnvelope);
};

// Delivers one package as both exporters do; a missing file comes back as the caller's `Error`.
template <class Error>
bool DeliverPackage(DeliveryTarget target, log::LogCallback log) {
  PackageDelivery delivery(std::move(target), std::move(log));
  try {
    return delivery.Deliver();
  } catch (const DeliveryError& e) {
    throw Error(e.what());
  }
}

}  // namespace jvr::delivery

#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "exchange/common/archive/ZipArchive.h"
#include "exchange/common/delivery/PackageDelivery.h"
#include "exchange/common/log/Log.h"

namespace jvr::package {
class TXMLGenerator;
struct PackageHeader;
}  // namespace jvr::package

namespace jvr::delivery {

// Writes the lists of a package into its data file's generator.
using WriteData = std::function<void(package::TXMLGenerator& data)>;

// The archive of one package, made while its lists are read: the data file's XML (named
// target.packageName) is streamed into its password-protected entry by `write`, so the data file
// never lies on the disk whole; the `after` entries follow (their time, when 0, is the data
// file's). The archive is complete under a free name in ArchiveFolder(target) when this returns.
// Empty when the archive's file could not be written (a full disk, a folder that cannot be
// written): journalled as "Cannot make the archive of <name>: <reason>". Any other failure (a
// list's, or the target's pass refusing to begin or publish the archive) passes on. Nothing stays
// behind after a failure.
[[nodiscard]] std::filesystem::path WriteStreamedArchive(const DeliveryTarget& target,
                                                         const package::PackageHeader& header, const WriteData& write,
                                                         std::vector<archive::ZipEntry> after,
                                                         const log::LogCallback& log);

}  // namespace jvr::delivery

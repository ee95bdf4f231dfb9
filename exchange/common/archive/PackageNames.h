#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace jvr::archive {

// Package file names: prefix, issuer "%.5d", filial "%.2d", "_", creation time
// "yyyymmddhhnnsszzz" (local time), then an optional counter and the extension.
inline constexpr std::string_view kYDExportPrefix = "JVRYDExport_";    // YD to web
inline constexpr std::string_view kWebExportPrefix = "JVRWebExport_";  // web to YD
inline constexpr std::string_view kXmlOrderListName = "XmlOrderList.xml";

enum class PackageDirection { YDToWeb, WebToYD };

[[nodiscard]] std::string_view PackagePrefix(PackageDirection direction) noexcept;

// "yyyymmddhhnnsszzz" of a time point in local time, milliseconds truncated.
[[nodiscard]] std::string PackageTimeStamp(std::chrono::system_clock::time_point time);

// The file name without folder, e.g. PackageFileName(YDToWeb, 1, 1, t, ".xml") =
// "JVRYDExport_0000101_20140901120000123.xml".
[[nodiscard]] std::string PackageFileName(PackageDirection direction, long issuer, long filial,
                                          std::chrono::system_clock::time_point time, std::string_view extension);

// The archive passwords of the site settings.
[[nodiscard]] std::string ArchivePassword(PackageDirection direction);

}  // namespace jvr::archive

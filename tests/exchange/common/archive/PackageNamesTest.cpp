/*
 * Checks how package file names are built from direction, issuer, filial, local time and
 * extension, and which archive passwords apply when no settings file can be read. Times come from
 * a local-time helper, so the expected names show the same wall-clock digits on any machine.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "exchange/common/archive/PackageNames.h"

namespace jvr {
namespace {

// Builds the instant through mktime, so the name formatter, which works in local time, gives back
// these exact fields. Setting tm_isdst to -1 lets mktime decide on daylight saving, so the hour is
// not shifted by one.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second,
                                                int millis) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(millis);
}

TEST(PackageFileName, PutsIssuerFilialAndTimeAtTheirPositions) {
  const auto time = LocalTime(2014, 9, 1, 12, 0, 0, 123);
  EXPECT_EQ(archive::PackageFileName(archive::PackageDirection::YDToWeb, 1, 1, time, ".xml"),
            "JVRYDExport_0000101_20140901120000123.xml");
  EXPECT_EQ(archive::PackageFileName(archive::PackageDirection::WebToYD, 1, 0, time, ".zip"),
            "JVRWebExport_0000100_20140901120000123.zip");
  // The length is the prefix plus the two underscores, seven digits of issuer and filial, and
  // seventeen time digits: 11 + 1 + 7 + 1 + 17 = 37. The WebToYD prefix is one letter longer,
  // giving 38.
  EXPECT_EQ(archive::PackageFileName(archive::PackageDirection::YDToWeb, 12345, 1, time, "").size(), 37u);
  EXPECT_EQ(archive::PackageFileName(archive::PackageDirection::WebToYD, 12345, 1, time, "").size(), 38u);
}

TEST(PackageFileName, ALargerNumberWidensTheName) {
  const auto time = LocalTime(2014, 9, 1, 12, 0, 0, 5);
  // With issuer 123456 and filial 123, the issuer-and-filial part takes nine digits instead of
  // seven, so neither part is cut to its usual width.
  EXPECT_EQ(archive::PackageFileName(archive::PackageDirection::YDToWeb, 123456, 123, time, ".dat"),
            "JVRYDExport_123456123_20140901120000005.dat");
}

TEST(ArchivePassword, DefaultsToTheDirectionPasswords) {
  ::setenv("JVR_SETTINGS", "/nonexistent/jvr.ini", 1);
  EXPECT_EQ(archive::ArchivePassword(archive::PackageDirection::YDToWeb), "KRM_TX_VAL");
  EXPECT_EQ(archive::ArchivePassword(archive::PackageDirection::WebToYD), "KQZ_MAR_LIX");
}

}  // namespace
}  // namespace jvr

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// The operating system's version as three numbers.
struct OsVersionNumbers {
  std::int64_t major = 0;
  std::int64_t minor = 0;
  std::int64_t patch = 0;
  bool operator==(const OsVersionNumbers&) const = default;
};

// The distribution's version, from os-release (/etc/os-release, else
// /usr/lib/os-release) under root. VERSION_ID gives the numbers ("12",
// "24.04", "3.19.1"); a more precise version that agrees with them replaces
// them: the leading numbers of VERSION ("24.04.1 LTS") or of the
// distribution's own version file (/etc/debian_version "12.11",
// /etc/alpine-release). Missing numbers are 0, so "24.04" gives 24.4.0 and
// Debian 12 with debian_version 12.11 gives 12.11.0. Nothing readable:
// nullopt.
std::optional<OsVersionNumbers> hostOsVersion(const std::filesystem::path& root = "/");
// The distribution's name and version as people know it, from the same
// os-release file: PRETTY_NAME ("Debian GNU/Linux 12 (bookworm)"), else NAME
// and VERSION_ID joined by a space ("Fedora Linux 39"), else NAME alone.
// Control characters become spaces, invalid UTF-8 is replaced and the text
// is cut to 120 bytes at a character boundary. Nothing readable: nullopt.
std::optional<std::string> hostDistributionName(const std::filesystem::path& root = "/");
// "major.minor.patch" in decimal, or "unknown". Crash summaries and problem
// reports both take this one text, so a version reads the same in both.
std::string osVersionText(const std::optional<OsVersionNumbers>& version);

// The machine's product name as the firmware's DMI tables give it
// (sys/devices/virtual/dmi/id/product_name under root): the bytes before the
// first zero byte without the trailing line feed, invalid UTF-8 replaced;
// nullopt when it cannot be read or is empty.
std::optional<std::string> hostMachineModel(const std::filesystem::path& root = "/");

// The numbers at the start of a version text ("24.04.1 LTS" → 24, 4, 1):
// one to three dot-separated groups of digits; nullopt when it does not
// begin with a digit.
std::optional<std::vector<std::int64_t>> leadingVersionNumbers(std::string_view text);

}  // namespace orlune

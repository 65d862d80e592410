#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// One IPv4 or IPv6 address in network byte order. IPv4 addresses use the
// first four bytes.
struct IpAddress {
  enum class Family { v4, v6 };
  Family family = Family::v4;
  std::array<std::uint8_t, 16> bytes{};

  static IpAddress v4(std::uint32_t hostOrder);
  static IpAddress v6(const std::array<std::uint8_t, 16>& bytes);

  // Canonical text: dotted quad, or the compressed IPv6 form without brackets.
  std::string text() const;

  bool operator==(const IpAddress&) const = default;
};

// Reads IPv4 text the way resolvers and URL parsers do: one to four parts,
// each decimal, octal (leading 0) or hexadecimal (0x), the last part filling
// the remaining bytes ("127.1", "0x7f.1", "2130706433", "0177.0.0.1").
// A single trailing full stop is accepted. Anything else gives nullopt.
std::optional<IpAddress> parseNumericIpv4(std::string_view text);

// Reads an IPv6 literal, with or without brackets. A zone ("fe80::1%eth0")
// is refused: nullopt.
std::optional<IpAddress> parseIpv6(std::string_view text);

// Either of the above.
std::optional<IpAddress> parseIpAddress(std::string_view text);

}  // namespace orlune

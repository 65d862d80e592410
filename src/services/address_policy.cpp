#include "services/address_policy.h"

#include <algorithm>

namespace orlune {

namespace {

bool isPublicIpv4(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  if (a == 0 || a == 10 || a == 127) return false;
  if (a == 100 && (b & 0xC0) == 64) return false;
  if (a == 169 && b == 254) return false;
  if (a == 172 && (b & 0xF0) == 16) return false;
  if (a == 192 && b == 0 && c == 0) return false;
  if (a == 192 && b == 168) return false;
  if (a == 198 && (b & 0xFE) == 18) return false;
  if (a >= 224) return false;
  return true;
}

bool allZero(const std::array<std::uint8_t, 16>& bytes, std::size_t from, std::size_t to) {
  return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                     bytes.begin() + static_cast<std::ptrdiff_t>(to), [](std::uint8_t x) { return x == 0; });
}

}  // namespace

bool isPublicAddress(const IpAddress& address) {
  const auto& b = address.bytes;
  if (address.family == IpAddress::Family::v4) return isPublicIpv4(b[0], b[1], b[2]);

  // ::ffff:a.b.c.d (mapped)
  if (allZero(b, 0, 10) && b[10] == 0xFF && b[11] == 0xFF) return isPublicIpv4(b[12], b[13], b[14]);
  // ::/96 covers ::, ::1 and the deprecated IPv4-compatible form.
  if (allZero(b, 0, 12)) return false;
  // 64:ff9b::/96 (NAT64)
  if (b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xFF && b[3] == 0x9B && allZero(b, 4, 12)) {
    return isPublicIpv4(b[12], b[13], b[14]);
  }
  // 64:ff9b:1::/48 (local-use NAT64)
  if (b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xFF && b[3] == 0x9B && b[4] == 0x00 && b[5] == 0x01) {
    return false;
  }
  // 2002::/16 (6to4) carries an IPv4 address in bytes 2 to 5.
  if (b[0] == 0x20 && b[1] == 0x02) return isPublicIpv4(b[2], b[3], b[4]);
  // 100::/64 (discard-only)
  if (b[0] == 0x01 && b[1] == 0x00 && allZero(b, 2, 8)) return false;
  if ((b[0] & 0xFE) == 0xFC) return false;                  // fc00::/7
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return false;  // fe80::/10
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return false;  // fec0::/10
  if (b[0] == 0xFF) return false;                           // ff00::/8
  return true;
}

bool AddressPolicy::allows(const IpAddress& address) const {
  if (std::find(alsoAllowed.begin(), alsoAllowed.end(), address) != alsoAllowed.end()) return true;
  return isPublicAddress(address);
}

}  // namespace orlune

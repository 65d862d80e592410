#include "services/ip_address.h"

#include <arpa/inet.h>

#include <vector>

namespace orlune {

IpAddress IpAddress::v4(std::uint32_t hostOrder) {
  IpAddress a;
  a.family = Family::v4;
  a.bytes[0] = static_cast<std::uint8_t>(hostOrder >> 24);
  a.bytes[1] = static_cast<std::uint8_t>(hostOrder >> 16);
  a.bytes[2] = static_cast<std::uint8_t>(hostOrder >> 8);
  a.bytes[3] = static_cast<std::uint8_t>(hostOrder);
  return a;
}

IpAddress IpAddress::v6(const std::array<std::uint8_t, 16>& bytes) {
  IpAddress a;
  a.family = Family::v6;
  a.bytes = bytes;
  return a;
}

std::string IpAddress::text() const {
  char buffer[INET6_ADDRSTRLEN] = {};
  if (family == Family::v4) {
    inet_ntop(AF_INET, bytes.data(), buffer, sizeof buffer);
  } else {
    inet_ntop(AF_INET6, bytes.data(), buffer, sizeof buffer);
  }
  return buffer;
}

namespace {

// One part of a numeric IPv4 text; nullopt when it is not a number or is too
// large to matter (above 2^32).
std::optional<std::uint64_t> parseIpv4Part(std::string_view part) {
  if (part.empty()) return std::nullopt;
  unsigned base = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    base = 16;
    part.remove_prefix(2);
    if (part.empty()) return std::uint64_t{0};  // "0x" reads as zero, as resolvers do
  } else if (part.size() >= 2 && part[0] == '0') {
    base = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : part) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<IpAddress> parseNumericIpv4(std::string_view text) {
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::vector<std::uint64_t> parts;
  std::size_t start = 0;
  while (true) {
    auto dot = text.find('.', start);
    auto piece = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    auto value = parseIpv4Part(piece);
    if (!value) return std::nullopt;
    parts.push_back(*value);
    if (parts.size() > 4) return std::nullopt;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  std::uint32_t address = 0;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] > 255) return std::nullopt;
    address |= static_cast<std::uint32_t>(parts[i]) << (8 * (3 - i));
  }
  const std::size_t remainingBytes = 5 - parts.size();
  const std::uint64_t last = parts.back();
  if (remainingBytes < 4 && last >= (std::uint64_t{1} << (8 * remainingBytes))) return std::nullopt;
  address |= static_cast<std::uint32_t>(last);
  return IpAddress::v4(address);
}

std::optional<IpAddress> parseIpv6(std::string_view text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    text = text.substr(1, text.size() - 2);
  }
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  if (text.find(':') == std::string_view::npos) return std::nullopt;
  std::string copy(text);
  std::array<std::uint8_t, 16> bytes{};
  if (inet_pton(AF_INET6, copy.c_str(), bytes.data()) != 1) return std::nullopt;
  return IpAddress::v6(bytes);
}

std::optional<IpAddress> parseIpAddress(std::string_view text) {
  if (auto v6 = parseIpv6(text)) return v6;
  return parseNumericIpv4(text);
}

}  // namespace orlune

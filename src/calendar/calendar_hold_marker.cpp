#include "calendar/calendar_hold_marker.h"

#include <openssl/rand.h>

#include <array>
#include <random>

#include "calendar/calendar_hold.h"
#include "things/url_components.h"

namespace orlune {

namespace {

bool isUuidDashPosition(std::size_t index) { return index == 8 || index == 13 || index == 18 || index == 23; }

}  // namespace

std::optional<std::string> canonicalLowercaseUuid(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    char& c = out[i];
    if (isUuidDashPosition(i)) {
      if (c != '-') return std::nullopt;
    } else if (c >= 'A' && c <= 'F') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return std::nullopt;
    }
  }
  return out;
}

std::string randomLowercaseUuid() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    // The system's random source as a fallback; never a fixed value.
    std::random_device device;
    for (auto& byte : bytes) byte = static_cast<unsigned char>(device());
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant 1
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0x0F]);
  }
  return out;
}

CalendarMarkerNonce CalendarMarkerNonce::generate() {
  // The text is always a canonical UUID; parsing it back keeps that promise
  // checked in one place.
  const std::string text = randomLowercaseUuid();
  return {canonicalLowercaseUuid(text).value_or(text)};
}

std::optional<std::string> parseHoldMarkerURL(const std::optional<std::string>& url) {
  if (!url) return std::nullopt;
  const auto components = parseUrl(*url);
  if (!components || components->scheme != "orlune-hold") return std::nullopt;
  if (components->decodedHost() != std::optional<std::string>("v1")) return std::nullopt;
  const auto path = components->decodedPath();
  if (!path) return std::nullopt;
  const auto first = path->find_first_not_of('/');
  if (first == std::string::npos) return std::nullopt;
  const auto last = path->find_last_not_of('/');
  return canonicalLowercaseUuid(std::string_view(*path).substr(first, last - first + 1));
}

std::optional<std::string> holdMarkerURL(std::string_view nonce) {
  std::string url(kHoldMarkerPrefix);
  url += nonce;
  if (parseHoldMarkerURL(url) != std::optional<std::string>(std::string(nonce))) return std::nullopt;
  return url;
}

}  // namespace orlune

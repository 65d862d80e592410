#include "model/sites/page_secrets.h"

#include <array>
#include <optional>
#include <string>

#include "things/url_components.h"

namespace orlune {

namespace {

// Words of link paths that perform an action or prove who the visitor is.
constexpr std::array<std::string_view, 30> kActionWords = {
    "reset",  "verify",     "verification", "confirm",    "confirmation", "unsubscribe", "login", "signin",
    "logon",  "auth",       "oauth",        "oauth2",     "callback",     "magic",       "token", "tokens",
    "invite", "invitation", "activate",     "activation", "password",     "passwd",      "sso",   "saml",
    "otp",    "session",    "approve",      "claim",      "redeem",       "passwordless"};

bool isAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !isHex(text[i])) return false;
  }
  return true;
}

bool isTokenPiece(std::string_view piece) {
  int letters = 0, digits = 0, upper = 0, lower = 0;
  bool allHex = true;
  for (char c : piece) {
    if (c >= '0' && c <= '9') ++digits;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) ++letters;
    if (c >= 'A' && c <= 'Z') ++upper;
    if (c >= 'a' && c <= 'z') ++lower;
    if (!isHex(c)) allHex = false;
  }
  if (allHex && piece.size() >= 16 && digits > 0) return true;
  if (piece.size() >= 16 && letters > 0 && digits >= 2) return true;
  if (piece.size() >= 24 && upper >= 3 && lower >= 3) return true;
  return false;
}

std::string lowerSecretWord(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool segmentLooksSecret(std::string_view segment) {
  if (isUuid(segment)) return true;
  if (segment.starts_with("eyJ")) return true;  // base64 of a JSON header: a web token
  // Pieces between punctuation, judged one at a time, so that readable
  // slugs with a year or a number in them pass.
  std::size_t start = 0;
  while (start < segment.size()) {
    std::size_t end = start;
    while (end < segment.size() && isAsciiAlnum(segment[end])) ++end;
    if (end > start) {
      const std::string_view piece = segment.substr(start, end - start);
      if (isTokenPiece(piece)) return true;
      const std::string word = lowerSecretWord(piece);
      for (auto action : kActionWords) {
        if (word == action) return true;
      }
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

bool pagePathMayCarrySecret(std::string_view path) {
  if (path.find_first_of("?#") != std::string_view::npos) return true;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/;", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view raw = path.substr(start, end - start);
    if (!raw.empty()) {
      const std::optional<std::string> decoded = removingPercentEncoding(raw);
      if (!decoded || segmentLooksSecret(*decoded)) return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace orlune

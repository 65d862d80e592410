// The install identifier and crash-log accessors of MetaStore.
#include <cctype>

#include "database/sql/connection.h"
#include "settings/meta_json.h"
#include "settings/meta_store.h"
#include "settings/system_random.h"

namespace orlune {

namespace {

// The 36-character 8-4-4-4-12 hexadecimal form, either letter case; returns
// it upper-case.
std::optional<std::string> canonicalUUID(const std::string& text) {
  if (text.size() != 36) return std::nullopt;
  std::string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (hyphen) {
      if (c != '-') return std::nullopt;
    } else {
      if (!std::isxdigit(c)) return std::nullopt;
      out[i] = static_cast<char>(std::toupper(c));
    }
  }
  return out;
}

// A version 4 (random) UUID, upper-case hexadecimal.
std::string randomUUID() {
  std::vector<std::uint8_t> bytes = systemRandomBytes(16);
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0x0f]);
  }
  return out;
}

}  // namespace

std::string MetaStore::usageInstallID(Connection& db) {
  if (const auto stored = value(Key::usageInstallID, db)) {
    if (auto uuid = canonicalUUID(*stored)) return *uuid;
  }
  std::string uuid = randomUUID();
  setValue(Key::usageInstallID, uuid, db);
  return uuid;
}

std::vector<StoredCrash> MetaStore::crashLog(Connection& db) {
  const auto text = value(Key::crashSummaries, db);
  if (!text) return {};
  auto crashes = decodeStoredCrashes(*text);
  if (!crashes) return {};
  return normalizedCrashLog(std::move(*crashes));
}

std::vector<StoredCrash> MetaStore::updateCrashSummaries(
    Connection& db, const std::function<void(std::vector<StoredCrash>&)>& change) {
  std::vector<StoredCrash> crashes = crashLog(db);
  change(crashes);
  if (crashes.empty()) {
    setValue(Key::crashSummaries, std::nullopt, db);
  } else {
    setValue(Key::crashSummaries, encodeStoredCrashes(crashes), db);
  }
  return crashes;
}

std::vector<StoredCrash> MetaStore::markAllCrashesOffered(Connection& db) {
  return updateCrashSummaries(
      db, [](std::vector<StoredCrash>& crashes) { orlune::markAllCrashesOffered(crashes); });
}

}  // namespace orlune

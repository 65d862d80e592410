// The item keys of the chapter facts: issues and pull requests are stored
// only as a keyed digest of their identity under the installation's salt.
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

#include "base/logger.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "settings/meta_store.h"

namespace orlune {

namespace {

constexpr std::size_t kChapterItemKeyBytes = 16;
constexpr std::size_t kChapterSaltCharacters = 64;

}  // namespace

std::string YouProfileChapterFactRow::itemKey(std::string_view identity, std::string_view key) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // An empty key is still a key to HMAC; OpenSSL wants a non-null pointer.
  static const unsigned char kChapterEmptyKey = 0;
  const void* keyBytes = key.empty() ? static_cast<const void*>(&kChapterEmptyKey) : key.data();
  const auto* message = reinterpret_cast<const unsigned char*>(identity.data());
  if (HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()),
           identity.empty() ? &kChapterEmptyKey : message, identity.size(), digest, &length) == nullptr ||
      length < kChapterItemKeyBytes) {
    throw std::runtime_error("HMAC-SHA-256 of an item key failed");
  }
  static constexpr char kChapterHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(kChapterItemKeyBytes * 2);
  for (std::size_t i = 0; i < kChapterItemKeyBytes; ++i) {
    out.push_back(kChapterHex[digest[i] >> 4]);
    out.push_back(kChapterHex[digest[i] & 0x0f]);
  }
  return out;
}

std::string YouProfileChapterFactRow::itemKeySalt(Connection& connection, const Logger* logger) {
  const auto stored = MetaStore::value(MetaStore::Key::youProfileItemKeySalt, connection);
  const bool usable = stored && stored->size() == kChapterSaltCharacters;
  std::string salt = MetaStore::youProfileItemKeySalt(connection);
  if (!usable && logger) {
    // Never the salt itself.
    if (stored) {
      logger->warning(
          LogCategory::You,
          "item-key salt was unusable and has been regenerated; earlier item keys no longer match");
    } else {
      logger->info(LogCategory::You, "item-key salt generated");
    }
  }
  return salt;
}

}  // namespace orlune

// The You-profile, calendar and retention accessors of MetaStore.
#include <limits>

#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "settings/meta_store.h"
#include "settings/meta_text.h"
#include "settings/retention_policy.h"
#include "settings/system_random.h"

namespace orlune {

std::optional<std::string> MetaStore::rawDetailFloorDay(std::string_view today, Connection& db) {
  const RetentionPolicy policy = parseRetentionPolicy(value(Key::retentionDays, db));
  std::optional<std::string> floor = retentionCutoffDay(policy, today);
  const std::optional<std::string> since = value(Key::youProfileRawDetailSinceDay, db);
  if (!floor) return since;
  if (!since) return floor;
  return *since > *floor ? since : floor;  // day keys compare in date order as text
}

std::string MetaStore::youProfileItemKeySalt(Connection& db) {
  if (auto stored = value(Key::youProfileItemKeySalt, db); stored && stored->size() == 64) {
    return *stored;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string salt;
  salt.reserve(64);
  for (std::uint8_t byte : systemRandomBytes(32)) {
    salt.push_back(kHex[byte >> 4]);
    salt.push_back(kHex[byte & 0x0f]);
  }
  setValue(Key::youProfileItemKeySalt, salt, db);
  return salt;
}

MetaStore::FirstZoneFailure MetaStore::firstZoneFailure(Connection& db) {
  const auto count = readMetaInteger(value(Key::youProfileFirstZoneFailureCount, db));
  if (!count) return {};
  return {*count, value(Key::youProfileFirstZoneFailureBuild, db)};
}

std::int64_t MetaStore::setFirstZoneFailure(std::string_view build, Connection& db) {
  const FirstZoneFailure stored = firstZoneFailure(db);
  std::int64_t count = 1;
  if (stored.build && *stored.build == build) {
    // Saturates rather than wrapping: the count only gates a repair.
    count = stored.count < std::numeric_limits<std::int64_t>::max() ? stored.count + 1 : stored.count;
  }
  setValue(Key::youProfileFirstZoneFailureCount, std::to_string(count), db);
  setValue(Key::youProfileFirstZoneFailureBuild, std::string(build), db);
  return count;
}

void MetaStore::setCalendarEnabled(bool on, Connection& db) {
  bool wasOn = false;
  try {
    wasOn = readMetaFlag(value(Key::calendarEnabled, db));
  } catch (const SqlError&) {
    wasOn = false;  // a failed read counts as off
  }
  setValue(Key::calendarEnabled, std::string(metaBooleanText(on)), db);
  if (wasOn && !on) incrementAuthorityEpoch(db);
}

void MetaStore::incrementAuthorityEpoch(Connection& db) {
  raiseMetaCounter(db, metaKeyText(Key::youProfileAuthorityEpoch));
}

}  // namespace orlune

#include "profile/source/you_profile_semantic_state.h"

#include "database/sql/connection.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

constexpr std::int64_t kRetainedIdentitySignalVersionLimit = 8;

bool semanticSwitchIsOn(MetaKey key, Connection& database) {
  try {
    return MetaStore::value(key, database) == "1";
  } catch (const SqlError&) {
    return false;
  }
}

}  // namespace

YouProfileSemanticState YouProfileSemanticState::load(Connection& database) {
  YouProfileSemanticState state;
  state.schedule = WorkingScheduleState::decode(MetaStore::value(MetaKey::workingSchedule, database));
  state.authorityEpoch = MetaStore::youProfileAuthorityEpoch(database);
  state.eraseEpoch = MetaStore::youProfileEraseEpoch(database);
  state.calendarEnabled = semanticSwitchIsOn(MetaKey::calendarEnabled, database);
  state.peopleEnabled = semanticSwitchIsOn(MetaKey::peopleEnabled, database);
  database.forEach(
      "SELECT DISTINCT attendee_identity_signal_version\n"
      "FROM events\n"
      "WHERE attendee_identity_signal_version IS NOT NULL\n"
      "ORDER BY attendee_identity_signal_version\n"
      "LIMIT ?",
      sqlArguments(kRetainedIdentitySignalVersionLimit), [&](const Row& row) {
        state.retainedIdentitySignalVersions.push_back(
            static_cast<int>(row.int64("attendee_identity_signal_version")));
      });
  state.derivationVersion = 7;
  state.supportedIdentitySignalVersion = 1;
  return state;
}

}  // namespace orlune

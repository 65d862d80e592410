#include "profile/source/you_profile_named_evidence_settings.h"

#include <exception>
#include <optional>
#include <string>

#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "settings/meta_store.h"

namespace orlune {

namespace {

bool namedEvidenceFeatureOn(MetaKey key, Connection& database) {
  try {
    return MetaStore::value(key, database) == std::optional<std::string>("1");
  } catch (const SqlError&) {
    return false;
  } catch (const DecodingError&) {
    return false;
  }
}

}  // namespace

YouProfileNamedEvidenceSettings readYouProfileNamedEvidenceSettings(Connection& database) {
  YouProfileNamedEvidenceSettings settings;
  settings.calendarOn = namedEvidenceFeatureOn(MetaKey::calendarEnabled, database);
  settings.peopleOn = namedEvidenceFeatureOn(MetaKey::peopleEnabled, database);
  return settings;
}

}  // namespace orlune

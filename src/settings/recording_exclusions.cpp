#include "settings/recording_exclusions.h"

#include <exception>

#include "settings/meta_json.h"
#include "settings/meta_store.h"

namespace orlune {

RecordingExclusions readRecordingExclusions(Connection& db) {
  std::optional<std::string> text;
  try {
    text = MetaStore::value(MetaKey::excludedBundleIDs, db);
  } catch (const std::exception&) {
    return RecordingExclusions::unreadableList();
  }
  if (!text) return {};
  const auto values = decodeMetaStringArray(*text);
  if (!values) return RecordingExclusions::unreadableList();
  return {RecordingExclusions::Status::readable, std::set<std::string>(values->begin(), values->end())};
}

std::map<std::string, double> readExclusionAddedAt(Connection& db) {
  try {
    const auto text = MetaStore::value(MetaKey::excludedAppAddedAt, db);
    if (!text) return {};
    return decodeMetaNumberObject(*text).value_or(std::map<std::string, double>{});
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace orlune

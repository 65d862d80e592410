#include "profile/source/you_profile_source_dependencies.h"

#include "profile/claims/you_profile_tool_changes.h"
#include "profile/daily_facts/you_profile_claim_history_record.h"
#include "profile/engine/you_profile_engine.h"

namespace orlune {

YouProfileSourceDependencies YouProfileSourceDependencies::standard() {
  YouProfileSourceDependencies dependencies;
  dependencies.loadClaimHistory = [](Connection& connection) {
    return loadYouProfileClaimHistory(connection);
  };
  dependencies.recordingGaps = [](const std::vector<YouProfileFact>& facts) {
    return YouProfileEngine::recordingGaps(facts);
  };
  dependencies.buildToolChanges =
      [](const std::map<std::string, std::map<std::string, std::int64_t>>& timeByKey,
         const std::map<std::string, std::string>& namesByKey, const std::vector<std::string>& activeDays,
         std::string_view beforeDay, const Calendar& calendar) {
        return YouProfileToolChanges::build(timeByKey, namesByKey, activeDays, beforeDay, calendar);
      };
  return dependencies;
}

}  // namespace orlune

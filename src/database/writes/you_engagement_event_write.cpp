#include "database/writes/you_engagement_event_write.h"

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"

namespace orlune {

std::string_view rawValue(YouClaimScope scope) {
  switch (scope) {
    case YouClaimScope::synthesis:
      return "synthesis";
    case YouClaimScope::section:
      return "section";
    case YouClaimScope::bullet:
      return "bullet";
    case YouClaimScope::variant:
      return "variant";
  }
  return {};
}

std::optional<YouClaimScope> youClaimScopeFromText(std::string_view text) {
  for (YouClaimScope scope : kAllYouClaimScopes) {
    if (rawValue(scope) == text) return scope;
  }
  return std::nullopt;
}

YouEngagementWriteResult insertYouEngagementEvent(DatabaseQueue& database, const YouEngagementEvent& event,
                                                  std::int64_t ts, std::string_view day) {
  constexpr std::string_view kInsert =
      "INSERT INTO you_engagement_events "
      "(ts, day, kind, claim_scope, section, tier, recent_claims, recurring_claims) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
  SqlArguments arguments;
  if (const auto* viewed = std::get_if<YouEngagementEvent::PageViewed>(&event.value)) {
    arguments = sqlArguments(ts, day, "page_viewed", nullptr, nullptr, nullptr, viewed->recentClaims,
                             viewed->recurring);
  } else {
    const auto& expanded = std::get<YouEngagementEvent::EvidenceViewed>(event.value);
    if (expanded.tier == YouProfileClaimTier::record) return YouEngagementWriteResult::skippedUnstorableTier;
    std::optional<std::string_view> section;
    if (expanded.section) section = youProfileSectionIDText(*expanded.section);
    arguments = sqlArguments(ts, day, "evidence_expanded", rawValue(expanded.scope), section,
                             youProfileClaimTierText(expanded.tier), nullptr, nullptr);
  }
  database.write([&](Connection& c) { c.run(kInsert, arguments); });
  return YouEngagementWriteResult::recorded;
}

}  // namespace orlune

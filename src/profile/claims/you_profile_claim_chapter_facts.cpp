#include "profile/claims/you_profile_claim_chapter_facts.h"

#include "profile/daily_facts/you_profile_chapter_facts.h"

namespace orlune {

namespace {

std::vector<std::int64_t> claimFactsHalfHours(const YouProfileChapterFacts::HalfHours& totals) {
  return {totals.begin(), totals.end()};
}

YouProfileClaimChapterFacts::Organizer claimFactsOrganizer(YouProfileChapterFacts::Organizer organizer) {
  switch (organizer) {
    case YouProfileChapterFacts::Organizer::you:
      return YouProfileClaimChapterFacts::Organizer::you;
    case YouProfileChapterFacts::Organizer::others:
      return YouProfileClaimChapterFacts::Organizer::others;
    case YouProfileChapterFacts::Organizer::unknown:
      break;
  }
  return YouProfileClaimChapterFacts::Organizer::unknown;
}

}  // namespace

YouProfileClaimChapterFacts claimChapterFacts(const YouProfileChapterFacts& facts) {
  YouProfileClaimChapterFacts out;
  out.activeMs = facts.activeMs;
  if (facts.firstActivityMinute) out.firstActivityMinute = static_cast<int>(*facts.firstActivityMinute);
  if (facts.lastActivityMinute) out.lastActivityMinute = static_cast<int>(*facts.lastActivityMinute);
  out.longStretchesMs = facts.longStretchesMs;
  for (const auto& [kind, time] : facts.kinds) out.kinds[kind] = {time.focusMs, time.otherMs};
  out.workClassByHalfHour = {claimFactsHalfHours(facts.workClassByHalfHour.work),
                             claimFactsHalfHours(facts.workClassByHalfHour.personal),
                             claimFactsHalfHours(facts.workClassByHalfHour.unclassified)};
  out.recordedMeetings = {static_cast<int>(facts.recordedMeetings.count), facts.recordedMeetings.durationMs,
                          claimFactsHalfHours(facts.recordedMeetings.millisecondsByHalfHour)};
  if (facts.calendarMeetings) {
    auto& kinds = out.calendarMeetings.emplace();
    kinds.reserve(facts.calendarMeetings->size());
    for (const auto& kind : *facts.calendarMeetings) {
      kinds.push_back({kind.size, kind.recurring, claimFactsOrganizer(kind.organizer), kind.video,
                       static_cast<int>(kind.count), kind.durationMs});
    }
  }
  out.personalTimeByCategory = facts.personalTimeByCategory();
  out.plannedBlocks = facts.plannedBlocks;
  out.workItems = facts.workItems;
  return out;
}

}  // namespace orlune

#include "profile/claims/you_profile_chapter_facts_index.h"

namespace orlune {

YouProfileChapterFactsIndex youProfileChapterFactsIndex(
    const std::map<std::string, YouProfileClaimChapterFacts>& chapterFacts) {
  YouProfileChapterFactsIndex index;
  for (const auto& [day, facts] : chapterFacts) index.emplace_hint(index.end(), day, &facts);
  return index;
}

YouProfileChapterFactsIndex youProfileChapterFactsIndex(
    const std::vector<YouProfileRecordHistory::Day>& days) {
  YouProfileChapterFactsIndex index;
  for (const auto& day : days) index[day.day] = &day.facts;
  return index;
}

}  // namespace orlune

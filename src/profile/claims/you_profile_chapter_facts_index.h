#pragma once

#include <map>
#include <string>
#include <vector>

#include "profile/claims/you_profile_claim_chapter_facts.h"
#include "profile/claims/you_profile_record_history.h"

namespace orlune {

// The chapter material of each day by day key, pointing at material its
// owner keeps (a map of material or a record history's days) for as long as
// the index is read: the analysis reads the loaded days in place instead of
// copies of them.
using YouProfileChapterFactsIndex = std::map<std::string, const YouProfileClaimChapterFacts*>;

// Every entry of the map.
YouProfileChapterFactsIndex youProfileChapterFactsIndex(
    const std::map<std::string, YouProfileClaimChapterFacts>& chapterFacts);
// Every day of the list; of two days with one key the later one counts.
YouProfileChapterFactsIndex youProfileChapterFactsIndex(
    const std::vector<YouProfileRecordHistory::Day>& days);

}  // namespace orlune

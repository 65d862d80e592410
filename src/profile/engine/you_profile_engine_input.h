#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "profile/claims/you_profile_claim_chapter_facts.h"
#include "profile/claims/you_profile_plan_label_source.h"
#include "profile/claims/you_profile_record_history.h"
#include "profile/claims/you_profile_tools_source.h"
#include "profile/engine/you_profile_fact.h"
#include "settings/working_schedule.h"

namespace orlune {

// What the profile analysis is run on. Everything arrives here: the analysis
// reads no database, clock or setting of its own.
struct YouProfileEngineInput {
  // The history's facts, `historyFacts` when given, else `history`.
  const std::vector<YouProfileFact>& historyRead() const {
    return historyFacts != nullptr ? *historyFacts : history;
  }
  // The tools' material, `toolsSource` when given, else `tools`.
  const YouProfileToolsSource& toolsRead() const { return toolsSource != nullptr ? *toolsSource : tools; }

  std::vector<YouProfileFact> facts;  // newest compatible stored facts, ascending
  WorkingSchedule schedule;
  std::optional<std::int64_t> scheduleRevision;
  std::string today;
  Calendar calendar = Calendar::utc();
  std::int64_t incompatibleRowCount = 0;
  std::int64_t invalidRowCount = 0;
  std::vector<YouProfileFact> history;  // every compatible fact, ascending
  // When given, read instead of `history`, in place; outlives the analysis.
  const std::vector<YouProfileFact>* historyFacts = nullptr;
  std::map<std::string, YouProfileClaimChapterFacts> chapterFacts;  // by day key
  // When given, the chapter material read instead of `chapterFacts`: the
  // loaded record days, read in place (of two days with one key the later
  // one counts). They outlive the analysis.
  const std::vector<YouProfileRecordHistory::Day>* recordDays = nullptr;
  YouProfileToolsSource tools;
  // When given, read instead of `tools`, in place; outlives the analysis.
  const YouProfileToolsSource* toolsSource = nullptr;
  std::map<std::string, int> streamsByWeek;
  YouProfilePlanLabelSource planLabels;
};

}  // namespace orlune

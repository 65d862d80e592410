#include "profile/engine/you_profile_engine.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "base/calendar.h"
#include "profile/claims/you_profile_chapter_claim_context.h"
#include "profile/claims/you_profile_focus_claims.h"
#include "profile/claims/you_profile_meetings_claims.h"
#include "profile/claims/you_profile_plans_claims.h"
#include "profile/claims/you_profile_tools_claims.h"
#include "profile/claims/you_profile_what_you_work_on_claims.h"
#include "profile/claims/you_profile_work_and_personal_claims.h"
#include "profile/claims/you_profile_working_time_claims.h"
#include "profile/engine/you_profile_cohorts.h"
#include "profile/engine/you_profile_days.h"
#include "profile/engine/you_profile_recurring_evaluation.h"
#include "profile/engine/you_profile_weekly_trend.h"

namespace orlune::YouProfileEngine {
namespace {

constexpr std::size_t kEngineMaximumSupporting = 3;
constexpr int kEngineMinimumGapDays = 3;

void appendEngineObservations(std::vector<YouProfileObservation>& list,
                              std::vector<YouProfileObservation> more) {
  list.insert(list.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

YouProfileEvidenceState fallbackSectionState(const std::vector<YouProfileFact>& facts,
                                             YouProfileEvidenceState recentState, const Input& input) {
  const bool unusableRows = input.incompatibleRowCount > 0 || input.invalidRowCount > 0;
  if (facts.empty()) {
    return unusableRows ? YouProfileEvidenceState::unavailable : YouProfileEvidenceState::stillLearning;
  }
  switch (recentState) {
    case YouProfileEvidenceState::unavailable:
    case YouProfileEvidenceState::partial:
    case YouProfileEvidenceState::noCoverage:
    case YouProfileEvidenceState::noActivity:
      return recentState;
    case YouProfileEvidenceState::supported:
    case YouProfileEvidenceState::stillLearning:
      break;
  }
  return unusableRows ? YouProfileEvidenceState::partial : YouProfileEvidenceState::stillLearning;
}

std::vector<YouProfileSectionModel> sectionModels(const std::vector<YouProfileObservation>& observations,
                                                  YouProfileEvidenceState fallback) {
  std::vector<YouProfileSectionModel> sections;
  sections.reserve(kAllYouProfileSectionIDs.size());
  for (const auto id : kAllYouProfileSectionIDs) {
    std::vector<const YouProfileObservation*> matching;
    for (const auto& observation : observations) {
      if (observation.section == id) matching.push_back(&observation);
    }
    std::stable_sort(matching.begin(), matching.end(),
                     [](const YouProfileObservation* a, const YouProfileObservation* b) {
                       if (a->relevance != b->relevance) return a->relevance > b->relevance;
                       return a->id < b->id;
                     });
    YouProfileSectionModel model;
    model.id = id;
    if (matching.empty()) {
      model.state = fallback;
    } else {
      model.state = YouProfileEvidenceState::supported;
      model.primary = *matching.front();
      for (std::size_t index = 1; index < matching.size() && index <= kEngineMaximumSupporting; ++index) {
        model.supporting.push_back(*matching[index]);
      }
    }
    sections.push_back(std::move(model));
  }
  return sections;
}

std::vector<YouProfileRecordingGap> recordingGaps(std::vector<YouProfileFact> facts) {
  std::stable_sort(facts.begin(), facts.end(),
                   [](const YouProfileFact& a, const YouProfileFact& b) { return a.day < b.day; });
  std::vector<YouProfileRecordingGap> gaps;
  std::vector<const YouProfileFact*> run;
  const auto endRun = [&] {
    if (static_cast<int>(run.size()) >= kEngineMinimumGapDays) {
      gaps.push_back(YouProfileRecordingGap{PeriodRange{run.front()->day, run.back()->day},
                                            static_cast<int>(run.size())});
    }
    run.clear();
  };
  for (const auto& fact : facts) {
    if (!fact.expectedMs || *fact.expectedMs <= 0) continue;
    const bool unrecorded = fact.coverageState == YouProfileAnalytics::CoverageState::noCoverage &&
                            (!fact.recordedMs || *fact.recordedMs == 0);
    if (unrecorded) {
      run.push_back(&fact);
    } else {
      endRun();
    }
  }
  endRun();
  std::reverse(gaps.begin(), gaps.end());
  return gaps;
}

std::optional<std::string> latestCompletedWeekStart(std::string_view today, const Calendar& calendar) {
  const auto monday = you_profile_engine::weekStartDay(today, calendar);
  if (!monday) return std::nullopt;
  return you_profile_engine::addingDays(*monday, -7, calendar);
}

namespace {

// The analysis of `input`, whose chapter material the claims read through
// `chapterFacts` (pointing into the input's own or its record days).
YouProfileAnalysis analyzeWith(const Input& input, YouProfileChapterFactsIndex chapterFacts) {
  auto cohorts = YouProfileCohorts::make(input.facts, input.schedule, input.scheduleRevision, input.today,
                                         input.calendar);

  // Recurring evidence first, then the weekly trend, then the chapters.
  auto evaluation = you_profile_recurring_evidence::evaluate(cohorts, input.calendar);
  std::vector<YouProfileObservation> observations = std::move(evaluation.observations);
  // Each completed week holds copies of its facts; only the older weeks are
  // read from here on.
  std::vector<YouProfileWeekMetric>().swap(cohorts.completedWeeks);

  {
    // The trend reads only the history's weeks and their days: no copy of
    // the history's facts, nor the weeks' metrics, is made for it.
    const auto historyWeeks = YouProfileCohorts::completedHistoryWeekDays(
        input.historyRead(), input.scheduleRevision, input.today, input.calendar);
    appendEngineObservations(observations,
                             YouProfileWeeklyTrend::observations(historyWeeks, chapterFacts, input.calendar));
  }

  // The claims take the halves and the window over instead of copies of
  // them; the analysis reads the window's facts back from the context.
  YouProfileChapterClaimContext context;
  context.split = std::move(cohorts.evidenceSplit);
  cohorts.evidenceSplit.reset();
  context.window = std::move(cohorts.recentWindow);
  cohorts.recentWindow.reset();
  context.chapterFacts = std::move(chapterFacts);
  context.calendar = input.calendar;
  appendEngineObservations(observations, YouProfileWorkingTimeClaims::observations(context));
  appendEngineObservations(observations, YouProfileFocusClaims::observations(context));
  const YouProfileToolsSource& tools = input.toolsRead();
  appendEngineObservations(observations,
                           YouProfileToolsClaims::observations(context, tools.loopDays, tools.toolNames));
  appendEngineObservations(observations, YouProfileWorkAndPersonalClaims::observations(context));
  appendEngineObservations(observations,
                           YouProfileWhatYouWorkOnClaims::observations(context, input.streamsByWeek));
  appendEngineObservations(observations, YouProfileMeetingsClaims::observations(context));
  appendEngineObservations(observations, YouProfilePlansClaims::observations(
                                             context, input.planLabels.blockLabels, input.planLabels.names));

  const auto fallback = fallbackSectionState(cohorts.facts, cohorts.recent.state, input);

  YouProfileAnalysis analysis;
  analysis.sections = sectionModels(observations, fallback);
  analysis.recent = cohorts.recent;
  analysis.typical = cohorts.typical;
  if (context.window) analysis.recentSummaryFacts = std::move(context.window->allFacts);
  for (const auto& week : cohorts.olderWeeks) {
    analysis.typicalSummaryFacts.insert(analysis.typicalSummaryFacts.end(), week.facts.begin(),
                                        week.facts.end());
  }
  analysis.reliableFocus = evaluation.reliableFocus;
  if (!evaluation.reliableFocus) analysis.recentReliableFocus = evaluation.recentReliableFocus;
  analysis.readiness = cohorts.readiness;
  analysis.recordingGaps = recordingGaps(std::move(cohorts.facts));
  analysis.observations = std::move(observations);
  analysis.latestCompletedWeek = latestCompletedWeekStart(input.today, input.calendar);
  return analysis;
}

}  // namespace

YouProfileAnalysis analyze(const Input& input) {
  return analyzeWith(input, input.recordDays != nullptr ? youProfileChapterFactsIndex(*input.recordDays)
                                                        : youProfileChapterFactsIndex(input.chapterFacts));
}

}  // namespace orlune::YouProfileEngine

#include "profile/narration/you_profile_snapshot_assembly.h"

#include <algorithm>
#include <utility>

#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "profile/claims/you_profile_plan_label_source.h"
#include "profile/engine/you_profile_engine.h"
#include "profile/narration/you_profile_recent_narrator.h"
#include "profile/narration/you_profile_sidebar_facts.h"

namespace orlune {

YouProfileEngineInput YouProfileSnapshotAssembler::engineInput(const YouProfileSourceSnapshot& source,
                                                               const Calendar& calendar) {
  YouProfileEngineInput input;
  input.facts = source.facts.facts;
  input.schedule = source.semanticState.schedule.schedule;
  input.scheduleRevision = source.semanticState.schedule.evidenceCompatibleRevision;
  input.today = source.today;
  input.calendar = calendar;
  input.incompatibleRowCount = source.facts.incompatibleRowCount;
  input.invalidRowCount = source.facts.invalidRowCount;
  // The history, the chapter material and the tools' sessions are read in
  // place: the source outlives the analysis.
  input.historyFacts = &source.facts.history;
  input.recordDays = &source.record.days;
  input.toolsSource = &source.tools;
  input.streamsByWeek = source.streams.streamsByWeek;
  input.planLabels = YouProfilePlanLabelSource::fromPlans(source.plans);
  return input;
}

std::string YouProfileSnapshotAssembler::evidenceThroughDay(const std::string& today) {
  const std::optional<double> date = dayLabelDate(today);
  if (!date) return {};
  return dayKeyOfDate(dayLabelDateAddingDays(*date, -1), labelCalendar());
}

YouProfileSnapshot YouProfileSnapshotAssembler::make(const YouProfileSourceSnapshot& source,
                                                     const Calendar& calendar) const {
  // The engine's input (a copy of the recent facts) goes before the sections
  // are built, rather than at the end of the statement.
  const YouProfileAnalysis analysis = YouProfileEngine::analyze(engineInput(source, calendar));
  return assemble(source, analysis, calendar);
}

YouProfileSnapshot YouProfileSnapshotAssembler::assemble(const YouProfileSourceSnapshot& source,
                                                         const YouProfileAnalysis& analysis,
                                                         const Calendar& calendar) const {
  YouProfileArticleSections::Built built = sections_.build(source, analysis, calendar);

  const YouProfileRecentNarrator narrator(shared_);
  std::optional<YouProfileRecentNarration> narration = narrator.narrate(analysis, source.retention);
  if (!narration) narration = narrator.narrateEarly(source.earlyActivity, source.retention);

  // Section claims that top the narration up to three items, at most two.
  const std::size_t items = narration ? narration->sentences.size() : 0;
  const std::size_t claimCount = items >= 3 ? 0 : std::min<std::size_t>(2, 3 - items);
  std::vector<const YouProfileRenderedObservation*> joined;
  for (const YouProfileSectionID id : kYouProfileSynthesisSectionOrder) {
    if (joined.size() >= claimCount) break;
    const auto found = built.primaries.find(id);
    if (found != built.primaries.end()) joined.push_back(&found->second);
  }

  std::vector<YouProfileSourcedContributors> contributors;
  if (narration) contributors = narration->evidence.contributorSources();
  for (const auto* claim : joined) {
    const auto& sources = claim->evidence.contributorSources();
    contributors.insert(contributors.end(), sources.begin(), sources.end());
  }

  YouProfileSnapshot snapshot;
  snapshot.semanticState = source.semanticState;
  snapshot.evidenceThroughDay = evidenceThroughDay(source.today);
  snapshot.synthesis = narrator.synthesisText(narration, built.primaries);
  if (narration) {
    snapshot.synthesisEvidence = narration->evidence.withContributors(std::move(contributors));
  } else if (!joined.empty()) {
    snapshot.synthesisEvidence = joined.front()->evidence.withContributors(std::move(contributors));
  }
  for (const auto* claim : joined) {
    snapshot.synthesisMarks.insert(snapshot.synthesisMarks.end(), claim->marks.begin(), claim->marks.end());
  }
  snapshot.sections = std::move(built.sections);

  const YouProfileSidebarFacts sidebar(shared_);
  snapshot.sidebar = sidebar.sidebar(source, analysis, calendar);
  snapshot.readiness = sidebar.readiness(analysis.readiness.observedDays, analysis.readiness.targetDays,
                                         analysis.readiness.observedWeeks, analysis.readiness.targetWeeks);
  return snapshot;
}

}  // namespace orlune

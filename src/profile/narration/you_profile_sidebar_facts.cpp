#include "profile/narration/you_profile_sidebar_facts.h"

#include <algorithm>

namespace orlune {
namespace {

constexpr LocalizedString kSidebarStillLearning{"Still learning", "Still learning",
                                                "YOU sidebar value: the evidence has not met its floor yet."};
constexpr LocalizedString kSidebarUnavailable{"Unavailable", "Unavailable",
                                              "YOU sidebar value: the source cannot be used."};
constexpr LocalizedString kSidebarNoCoverage{
    "No capture coverage", "No capture coverage",
    "YOU sidebar value: the scheduled time was not observed at all."};

constexpr LocalizedString kSidebarEvidencePeriodTitle{"Evidence period", "Evidence period",
                                                      "YOU sidebar title."};
constexpr LocalizedString kSidebarGapsOne{"Not recording %@", "Not recording %@",
                                          "YOU sidebar detail: placeholder is one unrecorded stretch."};
constexpr LocalizedString kSidebarGapsTwo{"Not recording %@ and %@", "Not recording %@ and %@",
                                          "YOU sidebar detail: placeholders are two unrecorded stretches."};
constexpr LocalizedString kSidebarGapsOneMore{
    "Not recording %@, %@ and %lld more stretch", "Not recording %@, %@ and %lld more stretch",
    "YOU sidebar detail: two unrecorded stretches and the count (1) of further ones."};
constexpr LocalizedString kSidebarGapsMore{
    "Not recording %@, %@ and %lld more stretches", "Not recording %@, %@ and %lld more stretches",
    "YOU sidebar detail: two unrecorded stretches and the count of further ones."};
constexpr LocalizedString kSidebarGapWithCalendar{
    "%@ · Calendar: %@", "%@ · Calendar: %@",
    "YOU sidebar stretch: the unrecorded day range, then the Calendar event titles covering it."};

constexpr LocalizedString kSidebarCoverageTitle{"Observed workdays", "Observed workdays",
                                                "YOU sidebar title."};
constexpr LocalizedString kSidebarCoverageUnusable{
    "The current schedule cannot use these facts", "The current schedule cannot use these facts",
    "YOU sidebar detail: stored facts belong to another schedule."};
constexpr LocalizedString kSidebarCoverageNone{
    "0 of %lld scheduled workdays", "0 of %lld scheduled workdays",
    "YOU sidebar detail: placeholder is the scheduled workday count."};
constexpr LocalizedString kSidebarCoverageValue{
    "you.sidebar.coverage.value", "%lld of %lld",
    "YOU sidebar value: observed workdays of the scheduled workdays in the last two weeks."};

constexpr LocalizedString kSidebarScheduleTitle{"Normal schedule", "Normal schedule", "YOU sidebar title."};
constexpr LocalizedString kSidebarScheduleSetByYou{"Set by you", "Set by you",
                                                   "YOU sidebar detail: the user set the working schedule."};
constexpr LocalizedString kSidebarScheduleUnreadable{
    "Default shown; stored schedule is unreadable", "Default shown; stored schedule is unreadable",
    "YOU sidebar detail: the stored working schedule could not be read."};

constexpr LocalizedString kSidebarMeetingFreeTitle{"Meeting-free time", "Meeting-free time",
                                                   "YOU sidebar title."};
constexpr LocalizedString kSidebarMeetingFreeDaily{"About %@ a day in the last two weeks",
                                                   "About %@ a day in the last two weeks",
                                                   "YOU sidebar value: placeholder is a spoken duration."};
constexpr LocalizedString kSidebarMeetingFreeTotal{"About %@ in the last two weeks",
                                                   "About %@ in the last two weeks",
                                                   "YOU sidebar value: placeholder is a spoken duration."};
constexpr LocalizedString kSidebarMeetingFreeTypical{"About %@ a day in a typical week",
                                                     "About %@ a day in a typical week",
                                                     "YOU sidebar detail: placeholder is a spoken duration."};
constexpr LocalizedString kSidebarMeetingFreeNoTypical{"Not enough earlier weeks to compare yet",
                                                       "Not enough earlier weeks to compare yet",
                                                       "YOU sidebar detail: no typical week yet."};

constexpr LocalizedString kSidebarFocusTitle{"Most reliable focus", "Most reliable focus",
                                             "YOU sidebar title."};
constexpr LocalizedString kSidebarFocusDetail{"Long stretches of focus", "Long stretches of focus",
                                              "YOU sidebar detail of the reliable focus window."};
constexpr LocalizedString kSidebarFocusNeedsWeeks{"Needs more recorded weeks", "Needs more recorded weeks",
                                                  "YOU sidebar detail: no reliable focus window yet."};
constexpr LocalizedString kSidebarFocusRecentDetail{
    "So far, over the last two weeks · Long stretches of focus",
    "So far, over the last two weeks · Long stretches of focus",
    "YOU sidebar detail of a focus window found in the last two weeks only."};

constexpr LocalizedString kSidebarCollaboratorsTitle{"Frequent collaborators", "Frequent collaborators",
                                                     "YOU sidebar title."};
constexpr LocalizedString kSidebarCollaboratorsRevoked{
    "Calendar access not granted", "Calendar access not granted",
    "YOU sidebar detail: Calendar is on but access is denied."};
constexpr LocalizedString kSidebarCollaboratorsPeopleOff{"People insights are off", "People insights are off",
                                                         "YOU sidebar detail: People is off."};
constexpr LocalizedString kSidebarCollaboratorsCalendarOff{
    "you.sidebar.collaborators.calendarOff", "Calendar is off", "YOU sidebar detail: Calendar is off."};
constexpr LocalizedString kSidebarCollaboratorsNeedMeetings{
    "Needs meetings recorded over several weeks", "Needs meetings recorded over several weeks",
    "YOU sidebar detail: no collaborator seen often enough yet."};
constexpr LocalizedString kSidebarCollaboratorsSource{
    "Calendar + People + observed meetings", "Calendar + People + observed meetings",
    "YOU sidebar detail: where the collaborators come from."};
constexpr LocalizedString kSidebarCollaboratorsJoin{
    "you.sidebar.collaborators.join", "%@, %@",
    "YOU sidebar list of names: first placeholder is the names so far; second is the next name."};

constexpr LocalizedString kReadinessEvaluatedTitle{
    "Recurring patterns evaluated", "Recurring patterns evaluated", "YOU readiness title: enough history."};
constexpr LocalizedString kReadinessTowardTitle{"Toward recurring patterns", "Toward recurring patterns",
                                                "YOU readiness title: not enough history yet."};
constexpr LocalizedString kReadinessOneWeek{"%lld week of observed history", "%lld week of observed history",
                                            "YOU readiness value: one week."};
constexpr LocalizedString kReadinessWeeks{"%lld weeks of observed history", "%lld weeks of observed history",
                                          "YOU readiness value: placeholder is the week count."};
constexpr LocalizedString kReadinessEvaluatedDetail{
    "A claim is marked Recurring once it has held across independent weeks; the rest describe the last two "
    "weeks.",
    "A claim is marked Recurring once it has held across independent weeks; the rest describe the last two "
    "weeks.",
    "YOU readiness detail: enough history."};
constexpr LocalizedString kReadinessDaysValue{
    "%lld of %lld observed workdays across %lld weeks", "%lld of %lld observed workdays across %lld weeks",
    "YOU readiness value: observed workdays, target workdays, target weeks."};
constexpr LocalizedString kReadinessWeeksValue{"%lld of %lld weeks observed", "%lld of %lld weeks observed",
                                               "YOU readiness value: observed weeks, target weeks."};
constexpr LocalizedString kReadinessTowardDetail{
    "What you see so far describes the last two weeks. A claim becomes Recurring once it has held across "
    "independent weeks.",
    "What you see so far describes the last two weeks. A claim becomes Recurring once it has held across "
    "independent weeks.",
    "YOU readiness detail: not enough history yet."};

YouProfileSidebarFact sidebarFactOf(YouProfileSidebarFactID id, std::string title, std::string value,
                                    std::optional<std::string> detail, YouProfileEvidenceState state) {
  YouProfileSidebarFact fact;
  fact.id = id;
  fact.title = std::move(title);
  fact.value = std::move(value);
  fact.detail = std::move(detail);
  fact.state = state;
  return fact;
}

}  // namespace

YouProfileSidebarFact YouProfileSidebarFacts::evidencePeriod(const YouProfileSourceSnapshot& source,
                                                             const YouProfileAnalysis& analysis) const {
  const std::vector<YouProfileFact>& facts = source.facts.facts;
  const std::string title = shared_.text(kSidebarEvidencePeriodTitle);
  if (facts.empty()) {
    const YouProfileEvidenceState state = source.facts.state == YouProfileFactQueryState::allUnavailable
                                              ? YouProfileEvidenceState::unavailable
                                              : YouProfileEvidenceState::stillLearning;
    return sidebarFactOf(YouProfileSidebarFactID::evidencePeriod, title, shared_.text(kSidebarStillLearning),
                         std::nullopt, state);
  }
  const auto [first, last] =
      std::minmax_element(facts.begin(), facts.end(),
                          [](const YouProfileFact& a, const YouProfileFact& b) { return a.day < b.day; });
  std::string value = YouProfileSharedCopy::youDayLabel(first->day) + " \u2013 " +
                      YouProfileSharedCopy::youDayLabel(last->day);
  const YouProfileEvidenceState state = source.facts.state == YouProfileFactQueryState::mixed
                                            ? YouProfileEvidenceState::partial
                                            : YouProfileEvidenceState::supported;
  return sidebarFactOf(YouProfileSidebarFactID::evidencePeriod, title, std::move(value),
                       evidencePeriodDetail(analysis.recordingGaps, source.recordingGapContext), state);
}

std::optional<std::string> YouProfileSidebarFacts::evidencePeriodDetail(
    const std::vector<YouProfileRecordingGap>& gaps,
    const std::vector<YouProfileRecordingGapContext>& contexts) const {
  if (gaps.empty()) return std::nullopt;
  const std::string first = gapStretchText(gaps[0].range, contexts);
  if (gaps.size() == 1) return shared_.format(kSidebarGapsOne, {first});
  const std::string second = gapStretchText(gaps[1].range, contexts);
  if (gaps.size() == 2) return shared_.format(kSidebarGapsTwo, {first, second});
  const auto more = static_cast<std::int64_t>(gaps.size() - 2);
  return shared_.format(more == 1 ? kSidebarGapsOneMore : kSidebarGapsMore, {first, second, more});
}

std::string YouProfileSidebarFacts::gapStretchText(
    const PeriodRange& range, const std::vector<YouProfileRecordingGapContext>& contexts) const {
  std::string text = YouProfileSharedCopy::dayRangeLabel(range.start, range.end);
  const auto context =
      std::find_if(contexts.begin(), contexts.end(), [&](const YouProfileRecordingGapContext& c) {
        return c.range.start == range.start && c.range.end == range.end;
      });
  if (context == contexts.end() || context->calendarLabels.empty()) return text;
  return shared_.format(kSidebarGapWithCalendar, {text, shared_.calendarTitlesText(context->calendarLabels)});
}

YouProfileSidebarFact YouProfileSidebarFacts::observedCoverage(const YouProfileSourceSnapshot& source,
                                                               const YouProfileRecentSummary& recent,
                                                               const Calendar& calendar) const {
  const std::string title = shared_.text(kSidebarCoverageTitle);
  if (!recent.range) {
    return sidebarFactOf(YouProfileSidebarFactID::observedCoverage, title,
                         shared_.text(kSidebarStillLearning), std::nullopt,
                         YouProfileEvidenceState::stillLearning);
  }
  const PeriodRange& range = *recent.range;
  const std::int64_t configured =
      source.semanticState.schedule.schedule.workingDayCount(range.start, range.end, calendar);
  std::int64_t observed = 0;
  for (const YouProfileFact& fact : source.facts.facts) {
    if (fact.day < range.start || fact.day > range.end) continue;
    if (fact.expectedMs.value_or(0) > 0 && fact.recordedMs.value_or(0) > 0) ++observed;
  }
  switch (recent.state) {
    case YouProfileEvidenceState::unavailable:
      return sidebarFactOf(YouProfileSidebarFactID::observedCoverage, title,
                           shared_.text(kSidebarUnavailable), shared_.text(kSidebarCoverageUnusable),
                           YouProfileEvidenceState::unavailable);
    case YouProfileEvidenceState::noCoverage:
      return sidebarFactOf(YouProfileSidebarFactID::observedCoverage, title, shared_.text(kSidebarNoCoverage),
                           shared_.format(kSidebarCoverageNone, {configured}),
                           YouProfileEvidenceState::noCoverage);
    default:
      break;
  }
  std::optional<std::string> detail;
  if (recent.coveredMs && recent.expectedMs)
    detail = shared_.coverageLine(*recent.coveredMs, *recent.expectedMs);
  return sidebarFactOf(YouProfileSidebarFactID::observedCoverage, title,
                       shared_.format(kSidebarCoverageValue, {observed, configured}), std::move(detail),
                       recent.state);
}

YouProfileSidebarFact YouProfileSidebarFacts::workingSchedule(const YouProfileSourceSnapshot& source) const {
  const WorkingScheduleState& state = source.semanticState.schedule;
  YouProfileSidebarFact fact = sidebarFactOf(
      YouProfileSidebarFactID::workingSchedule, shared_.text(kSidebarScheduleTitle),
      shared_.scheduleTexts().summaryText(state.schedule), std::nullopt, YouProfileEvidenceState::supported);
  fact.scheduleGroups = state.schedule.displayGroups();
  switch (state.source) {
    case WorkingScheduleState::Source::defaultValue:
      break;
    case WorkingScheduleState::Source::userDefined:
      if (!(state.schedule == WorkingSchedule::defaultSchedule()))
        fact.detail = shared_.text(kSidebarScheduleSetByYou);
      break;
    case WorkingScheduleState::Source::invalidFallback:
      fact.detail = shared_.text(kSidebarScheduleUnreadable);
      fact.state = YouProfileEvidenceState::unavailable;
      break;
  }
  return fact;
}

std::string YouProfileSidebarFacts::meetingFreeTotalText(std::int64_t ms) const {
  return shared_.format(kSidebarMeetingFreeTotal, {shared_.spokenDuration(ms)});
}

YouProfileSidebarFact YouProfileSidebarFacts::meetingFreeTime(const YouProfileAnalysis& analysis) const {
  const YouProfileRecentSummary& recent = analysis.recent;
  const std::string title = shared_.text(kSidebarMeetingFreeTitle);
  if (!recent.meetingFreeMs) {
    const LocalizedString& value = recent.state == YouProfileEvidenceState::unavailable ? kSidebarUnavailable
                                   : recent.state == YouProfileEvidenceState::noCoverage
                                       ? kSidebarNoCoverage
                                       : kSidebarStillLearning;
    return sidebarFactOf(YouProfileSidebarFactID::meetingFreeTime, title, shared_.text(value), std::nullopt,
                         recent.state);
  }
  std::optional<std::int64_t> daily = recent.weightedMeetingFreePerWorkdayMs;
  if (!daily && recent.observedWorkdays >= 1) daily = *recent.meetingFreeMs / recent.observedWorkdays;
  std::string value = daily ? shared_.format(kSidebarMeetingFreeDaily, {shared_.spokenDuration(*daily)})
                            : meetingFreeTotalText(*recent.meetingFreeMs);
  std::string detail =
      analysis.typical ? shared_.format(kSidebarMeetingFreeTypical,
                                        {shared_.spokenDuration(analysis.typical->perWorkday.meetingFreeMs)})
                       : shared_.text(kSidebarMeetingFreeNoTypical);
  return sidebarFactOf(YouProfileSidebarFactID::meetingFreeTime, title, std::move(value), std::move(detail),
                       recent.state);
}

YouProfileSidebarFact YouProfileSidebarFacts::reliableFocus(const YouProfileAnalysis& analysis) const {
  const std::string title = shared_.text(kSidebarFocusTitle);
  const auto windowText = [&](const YouProfileReliableFocus& focus) {
    return shared_.scheduleTexts().timeRangeText(focus.startMinute, focus.endMinute);
  };
  if (analysis.reliableFocus) {
    return sidebarFactOf(YouProfileSidebarFactID::reliableFocus, title, windowText(*analysis.reliableFocus),
                         shared_.text(kSidebarFocusDetail), YouProfileEvidenceState::supported);
  }
  if (analysis.recentReliableFocus) {
    return sidebarFactOf(YouProfileSidebarFactID::reliableFocus, title,
                         windowText(*analysis.recentReliableFocus), shared_.text(kSidebarFocusRecentDetail),
                         YouProfileEvidenceState::supported);
  }
  return sidebarFactOf(YouProfileSidebarFactID::reliableFocus, title, shared_.text(kSidebarStillLearning),
                       shared_.text(kSidebarFocusNeedsWeeks), YouProfileEvidenceState::stillLearning);
}

std::string YouProfileSidebarFacts::collaboratorNamesText(const std::vector<std::string>& names) const {
  if (names.empty()) return {};
  std::string text = names.front();
  for (std::size_t index = 1; index < names.size(); ++index) {
    text = shared_.format(kSidebarCollaboratorsJoin, {text, names[index]});
  }
  return text;
}

YouProfileSidebarFact YouProfileSidebarFacts::frequentCollaborators(
    const YouProfileSourceSnapshot& source) const {
  const YouProfileNamedEvidence& named = source.namedEvidence;
  const std::string title = shared_.text(kSidebarCollaboratorsTitle);
  const auto unavailable = [&](const LocalizedString& detail) {
    return sidebarFactOf(YouProfileSidebarFactID::frequentCollaborators, title,
                         shared_.text(kSidebarUnavailable), shared_.text(detail),
                         YouProfileEvidenceState::unavailable);
  };
  if (named.calendarAccessRevoked) return unavailable(kSidebarCollaboratorsRevoked);
  if (!named.peopleAvailable) {
    return unavailable(named.calendarAvailable ? kSidebarCollaboratorsPeopleOff
                                               : kSidebarCollaboratorsCalendarOff);
  }
  std::vector<std::string> names;
  for (const YouProfileCollaboratorEvidence& person : named.collaborators) {
    if (person.detectedMeetingCount < 2 || person.detectedWeekCount < 2) continue;
    names.push_back(person.displayName);
    if (names.size() == 3) break;
  }
  if (names.empty()) {
    return sidebarFactOf(YouProfileSidebarFactID::frequentCollaborators, title,
                         shared_.text(kSidebarStillLearning), shared_.text(kSidebarCollaboratorsNeedMeetings),
                         YouProfileEvidenceState::stillLearning);
  }
  return sidebarFactOf(YouProfileSidebarFactID::frequentCollaborators, title, collaboratorNamesText(names),
                       shared_.text(kSidebarCollaboratorsSource), YouProfileEvidenceState::supported);
}

YouProfileSidebar YouProfileSidebarFacts::sidebar(const YouProfileSourceSnapshot& source,
                                                  const YouProfileAnalysis& analysis,
                                                  const Calendar& calendar) const {
  YouProfileSidebar sidebar;
  sidebar.evidencePeriod = evidencePeriod(source, analysis);
  sidebar.observedCoverage = observedCoverage(source, analysis.recent, calendar);
  sidebar.workingSchedule = workingSchedule(source);
  sidebar.meetingFreeTime = meetingFreeTime(analysis);
  sidebar.reliableFocus = reliableFocus(analysis);
  sidebar.frequentCollaborators = frequentCollaborators(source);
  return sidebar;
}

YouProfileReadinessCopy YouProfileSidebarFacts::readiness(int observedDays, int targetDays, int observedWeeks,
                                                          int targetWeeks) const {
  YouProfileReadinessCopy copy;
  copy.observedDays = observedDays;
  copy.targetDays = targetDays;
  copy.observedWeeks = observedWeeks;
  copy.targetWeeks = targetWeeks;
  const bool daysMet = observedDays >= targetDays;
  const bool weeksMet = observedWeeks >= targetWeeks;
  if (daysMet && weeksMet) {
    copy.title = shared_.text(kReadinessEvaluatedTitle);
    copy.value = shared_.format(observedWeeks == 1 ? kReadinessOneWeek : kReadinessWeeks,
                                {static_cast<std::int64_t>(observedWeeks)});
    copy.detail = shared_.text(kReadinessEvaluatedDetail);
    return copy;
  }
  copy.title = shared_.text(kReadinessTowardTitle);
  copy.value = weeksMet ? shared_.format(kReadinessDaysValue, {static_cast<std::int64_t>(observedDays),
                                                               static_cast<std::int64_t>(targetDays),
                                                               static_cast<std::int64_t>(targetWeeks)})
                        : shared_.format(kReadinessWeeksValue, {static_cast<std::int64_t>(observedWeeks),
                                                                static_cast<std::int64_t>(targetWeeks)});
  copy.detail = shared_.text(kReadinessTowardDetail);
  return copy;
}

}  // namespace orlune

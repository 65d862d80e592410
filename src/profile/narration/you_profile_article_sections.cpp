#include "profile/narration/you_profile_article_sections.h"

#include <algorithm>
#include <set>
#include <utility>

#include "profile/claims/you_profile_claim_history.h"
#include "profile/narration/you_profile_claim_copy.h"
#include "profile/narration/you_profile_claim_evidence_copy.h"
#include "profile/narration/you_profile_earlier_claim_text.h"
#include "profile/narration/you_profile_engine_finding_copy.h"
#include "profile/narration/you_profile_meetings_narrator.h"
#include "profile/narration/you_profile_named_evidence_narrator.h"
#include "profile/narration/you_profile_plans_narrator.h"
#include "profile/narration/you_profile_record_lines.h"
#include "profile/narration/you_profile_tools_narrator.h"
#include "profile/narration/you_profile_weekly_change_copy.h"
#include "profile/narration/you_profile_work_and_personal_narrator.h"
#include "profile/narration/you_profile_work_on_narrator.h"
#include "profile/narration/you_profile_working_time_narrator.h"

namespace orlune {
namespace {

constexpr LocalizedString articleSectionsCopy(std::string_view english, std::string_view comment) {
  return {english, english, comment};
}

constexpr const char* kArticleTitleComment = "YOU article: a section heading.";
constexpr LocalizedString kArticleTitleWorkingTime =
    articleSectionsCopy("Your working time", kArticleTitleComment);
constexpr LocalizedString kArticleTitleFocus = articleSectionsCopy("Focus", kArticleTitleComment);
constexpr LocalizedString kArticleTitleWhatYouWorkOn =
    articleSectionsCopy("What you work on", kArticleTitleComment);
constexpr LocalizedString kArticleTitleToolsAndFlow =
    articleSectionsCopy("Tools and flow", kArticleTitleComment);
constexpr LocalizedString kArticleTitleMeetings =
    articleSectionsCopy("Collaboration and meetings", kArticleTitleComment);
constexpr LocalizedString kArticleTitleWorkAndPersonal =
    articleSectionsCopy("Work and personal", kArticleTitleComment);
constexpr LocalizedString kArticleTitlePlansAndGoals =
    articleSectionsCopy("Plans and goals", kArticleTitleComment);
constexpr LocalizedString kArticleTitleWhatIsChanging =
    articleSectionsCopy("What is changing", kArticleTitleComment);

constexpr LocalizedString kArticleVariantWindowLabel =
    articleSectionsCopy("Last two weeks", "YOU article: label of the sentence on the last two weeks.");

constexpr LocalizedString kArticleRecordHeadingDays =
    articleSectionsCopy("Across your %lld recorded days:",
                        "YOU article: Record heading; placeholder is a count of recorded days.");
constexpr LocalizedString kArticleRecordHeadingWeeks = articleSectionsCopy(
    "In the past %lld weeks:", "YOU article: Record heading; placeholder is a week count.");

constexpr LocalizedString kArticleRecommendationFocus = articleSectionsCopy(
    "Because of your %@, protecting the observed focus window is one option to compare with your current "
    "arrangement.",
    "YOU article: focus recommendation; placeholder is the goal or hold's label.");
constexpr LocalizedString kArticleRecommendationMeetings = articleSectionsCopy(
    "Because of your %@, reviewing the meetings that most often divide focus is one place to apply that "
    "intent.",
    "YOU article: meetings recommendation; placeholder is the goal or hold's label.");

constexpr const char* kArticleEmptyComment = "YOU article: text of a section without a claim.";
constexpr LocalizedString kArticleEmptyUnavailable =
    articleSectionsCopy("The recorded days can't be read for this section yet.", kArticleEmptyComment);
constexpr LocalizedString kArticleEmptyNoCoverage = articleSectionsCopy(
    "Nothing was recorded on your workdays in the last two weeks, so there is nothing to describe here yet.",
    kArticleEmptyComment);
constexpr LocalizedString kArticleEmptyNoActivity = articleSectionsCopy(
    "No activity was recorded on your workdays in the last two weeks, so there is nothing to describe here "
    "yet.",
    kArticleEmptyComment);
constexpr LocalizedString kArticleEmptyWorkingTime = articleSectionsCopy(
    "Your recorded days don't show your working hours yet. This section fills in as more days are recorded.",
    kArticleEmptyComment);
constexpr LocalizedString kArticleEmptyFocus = articleSectionsCopy(
    "Your recorded days don't show a focus pattern yet. This section fills in as more days are recorded.",
    kArticleEmptyComment);
constexpr LocalizedString kArticleEmptyWhatYouWorkOn = articleSectionsCopy(
    "Your recorded days don't show what you work on yet. This section fills in as more days are recorded.",
    kArticleEmptyComment);
constexpr LocalizedString kArticleEmptyToolsAndFlow = articleSectionsCopy(
    "Your recorded app and site use doesn't show a pattern yet. This section fills in as "
    "more days are recorded.",
    kArticleEmptyComment);
constexpr LocalizedString kArticleEmptyMeetings = articleSectionsCopy(
    "Your recorded meetings don't show a pattern yet. This section fills in as more meetings are recorded.",
    kArticleEmptyComment);
constexpr LocalizedString kArticleEmptyWorkAndPersonal = articleSectionsCopy(
    "Your recorded days don't show a work and personal split yet. This section fills in as "
    "more days are recorded.",
    kArticleEmptyComment);
constexpr LocalizedString kArticleEmptyPlansWithIntent = articleSectionsCopy(
    "Your recorded days don't show how your plans went yet. This section fills in as more days are recorded.",
    kArticleEmptyComment);
constexpr LocalizedString kArticleEmptyPlansWithoutIntent = articleSectionsCopy(
    "No goal or focus hold is set, so there is nothing to compare with yet.", kArticleEmptyComment);
constexpr LocalizedString kArticleEmptyWhatIsChanging = articleSectionsCopy(
    "Your recorded weeks don't show a change yet. This section fills in as more weeks are recorded.",
    kArticleEmptyComment);

YouProfileArticleBullet articleFrameBullet(const YouProfileObservation& observation,
                                           const std::string& suffix, std::string text,
                                           const YouProfileEvidenceCopy& evidence) {
  return {observation.id + suffix, std::move(text), evidence, {}};
}

std::optional<std::string> articleFirstFactDay(const YouProfileSourceSnapshot& source) {
  std::optional<std::string> first;
  for (const auto& fact : source.facts.facts) {
    if (!first || fact.day < *first) first = fact.day;
  }
  return first;
}

}  // namespace

std::string YouProfileArticleSections::title(YouProfileSectionID section) const {
  switch (section) {
    case YouProfileSectionID::workingTime:
      return shared_.text(kArticleTitleWorkingTime);
    case YouProfileSectionID::focus:
      return shared_.text(kArticleTitleFocus);
    case YouProfileSectionID::whatYouWorkOn:
      return shared_.text(kArticleTitleWhatYouWorkOn);
    case YouProfileSectionID::toolsAndFlow:
      return shared_.text(kArticleTitleToolsAndFlow);
    case YouProfileSectionID::collaborationAndMeetings:
      return shared_.text(kArticleTitleMeetings);
    case YouProfileSectionID::workAndPersonal:
      return shared_.text(kArticleTitleWorkAndPersonal);
    case YouProfileSectionID::plansAndGoals:
      return shared_.text(kArticleTitlePlansAndGoals);
    case YouProfileSectionID::whatIsChanging:
      return shared_.text(kArticleTitleWhatIsChanging);
  }
  return {};
}

std::string YouProfileArticleSections::emptySectionText(YouProfileSectionID section,
                                                        YouProfileEvidenceState state,
                                                        bool hasCurrentIntent) const {
  switch (state) {
    case YouProfileEvidenceState::unavailable:
      return shared_.text(kArticleEmptyUnavailable);
    case YouProfileEvidenceState::noCoverage:
      return shared_.text(kArticleEmptyNoCoverage);
    case YouProfileEvidenceState::noActivity:
      return shared_.text(kArticleEmptyNoActivity);
    case YouProfileEvidenceState::supported:
    case YouProfileEvidenceState::stillLearning:
    case YouProfileEvidenceState::partial:
      break;
  }
  switch (section) {
    case YouProfileSectionID::workingTime:
      return shared_.text(kArticleEmptyWorkingTime);
    case YouProfileSectionID::focus:
      return shared_.text(kArticleEmptyFocus);
    case YouProfileSectionID::whatYouWorkOn:
      return shared_.text(kArticleEmptyWhatYouWorkOn);
    case YouProfileSectionID::toolsAndFlow:
      return shared_.text(kArticleEmptyToolsAndFlow);
    case YouProfileSectionID::collaborationAndMeetings:
      return shared_.text(kArticleEmptyMeetings);
    case YouProfileSectionID::workAndPersonal:
      return shared_.text(kArticleEmptyWorkAndPersonal);
    case YouProfileSectionID::plansAndGoals:
      return shared_.text(hasCurrentIntent ? kArticleEmptyPlansWithIntent : kArticleEmptyPlansWithoutIntent);
    case YouProfileSectionID::whatIsChanging:
      return shared_.text(kArticleEmptyWhatIsChanging);
  }
  return {};
}

std::string YouProfileArticleSections::recordHeadingText(const YouProfileRecordHistory& record,
                                                         const Calendar& calendar) const {
  const int weeks = YouProfileRecordHistory::weekCount(calendar, record);
  if (weeks < 2) {
    const auto days = static_cast<std::int64_t>(YouProfileRecordHistory::activeDayCount(record));
    return shared_.format(kArticleRecordHeadingDays, {days});
  }
  return shared_.format(kArticleRecordHeadingWeeks, {std::int64_t{weeks}});
}

std::vector<YouProfileArticleBullet> YouProfileArticleSections::filteredBullets(
    const std::vector<YouProfileArticleBullet>& bullets, const std::optional<std::string>& primaryID) {
  std::vector<YouProfileArticleBullet> kept;
  std::set<std::string> seen;
  for (const auto& bullet : bullets) {
    if (primaryID && bullet.id == *primaryID) continue;
    if (!seen.insert(bullet.id).second) continue;
    kept.push_back(bullet);
  }
  return kept;
}

std::optional<YouProfileRecommendationCopy> YouProfileArticleSections::recommendation(
    YouProfileSectionID section, const std::string& windowStart, const std::string& windowEnd,
    const YouProfileSourceSnapshot& source) const {
  const LocalizedString* copy = nullptr;
  std::string key;
  if (section == YouProfileSectionID::focus) {
    copy = &kArticleRecommendationFocus;
    key = "goal:deep-work";
  } else if (section == YouProfileSectionID::collaborationAndMeetings) {
    copy = &kArticleRecommendationMeetings;
    key = "goal:meeting-cap";
  } else {
    return std::nullopt;
  }
  const auto intent =
      std::find_if(source.currentIntents.begin(), source.currentIntents.end(),
                   [&](const YouIntentSource& candidate) { return candidate.stableID == key; });
  if (intent == source.currentIntents.end()) return std::nullopt;
  bool qualifies = false;
  if (intent->kind == YouIntentKind::hold) {
    qualifies = intent->isClosed && intent->occurrenceRange &&
                !(intent->occurrenceRange->start < windowStart) &&
                !(intent->occurrenceRange->end > windowEnd);
  } else {
    qualifies = intent->createdAt && source.evidenceStartMs && *intent->createdAt <= *source.evidenceStartMs;
  }
  if (!qualifies) return std::nullopt;
  return YouProfileRecommendationCopy{intent->stableID, intent->label,
                                      shared_.format(*copy, {intent->label})};
}

std::optional<YouProfileVariantCopy> YouProfileArticleSections::fortnight(
    const YouProfileObservation& observation, RetentionPolicy retention) const {
  if (!observation.variant || observation.variant->agreement != YouProfileWindowAgreement::differed ||
      !observation.variant->measurement) {
    return std::nullopt;
  }
  const YouProfileObservationFinding& finding = observation.finding;
  const YouProfileWindowMeasurement& measurement = *observation.variant->measurement;
  std::optional<std::string> sentence =
      YouProfileEngineFindingCopy(shared_).fortnight(finding, measurement, observation.variant->observedDays);
  if (!sentence) sentence = YouProfileWorkingTimeNarrator(shared_).fortnightVariant(finding, measurement);
  if (!sentence) sentence = YouProfileClaimCopy(shared_).focusVariant(finding, measurement);
  if (!sentence)
    sentence = YouProfileToolsNarrator(shared_, toolLoopMeasures_).loopFortnightVariant(finding, measurement);
  if (!sentence) sentence = YouProfileWorkAndPersonalNarrator(shared_).fortnightVariant(finding, measurement);
  if (!sentence && finding.as<YouProfileWorkOnFinding>())
    sentence = YouProfileWorkOnNarrator(shared_, workOnMeasures_).fortnightVariant(measurement);
  if (!sentence) sentence = YouProfileClaimCopy(shared_).meetingsVariant(finding, measurement);
  if (!sentence)
    sentence = YouProfilePlansNarrator(shared_, plansMeasures_).fortnightVariant(finding, measurement);
  if (!sentence) return std::nullopt;
  return YouProfileVariantCopy{
      shared_.text(kArticleVariantWindowLabel), std::move(*sentence),
      YouProfileClaimEvidenceCopy(shared_).forVariant(*observation.variant, observation, retention)};
}

void YouProfileArticleSections::fillTexts(const YouProfileObservation& observation, bool recent,
                                          YouProfileRenderedObservation& rendered) const {
  const YouProfileObservationFinding& finding = observation.finding;
  const auto oneSentence = [&](std::string text) {
    rendered.body = text;
    rendered.synthesisSentence = std::move(text);
  };
  if (auto engineText = YouProfileEngineFindingCopy(shared_).text(finding, recent)) {
    rendered.body = std::move(engineText->claim);
    rendered.synthesisSentence = std::move(engineText->synthesis);
    for (auto& bullet : engineText->bullets) {
      rendered.bullets.push_back(
          articleFrameBullet(observation, bullet.idSuffix, std::move(bullet.text), rendered.evidence));
    }
    return;
  }
  const YouProfileClaimCopy claims(shared_);
  if (const auto* change = finding.as<YouProfileWeeklyChange>()) {
    const YouProfileWeeklyChangeCopy copy(shared_);
    oneSentence(copy.sentence(*change));
    rendered.trend = copy.trendCopy(*change, copy.metricLabel(change->metric));
    rendered.variant = std::nullopt;
  } else if (const auto* start = finding.as<YouProfileDayStart>()) {
    auto text = YouProfileWorkingTimeNarrator(shared_).dayStartClaim(start->startMinute, recent);
    rendered.body = std::move(text.text);
    rendered.synthesisSentence = std::move(text.synthesis);
  } else if (const auto* longest = finding.as<YouProfileLongestWeekday>()) {
    auto text = YouProfileWorkingTimeNarrator(shared_).longestWeekdayClaim(
        longest->weekday, longest->weekdayMs, longest->otherMs);
    rendered.body = std::move(text.text);
    rendered.synthesisSentence = std::move(text.synthesis);
    rendered.bullets.push_back(
        articleFrameBullet(observation, ".hours", std::move(text.bullet), rendered.evidence));
  } else if (const auto* focusTime = finding.as<YouProfileTimeInFocus>()) {
    auto text = claims.timeInFocus(focusTime->dailyMs, recent);
    rendered.body = std::move(text.claim);
    rendered.synthesisSentence = std::move(text.companion);
  } else if (const auto* focusKind = finding.as<YouProfileFocusKind>()) {
    oneSentence(claims.focusKind(focusKind->kind, recent, focusKind->part).value_or(std::string{}));
  } else if (const auto* loop = finding.as<YouProfileToolLoopFinding>()) {
    const YouProfileToolsNarrator tools(shared_, toolLoopMeasures_);
    oneSentence(tools.loopClaim(loop->marks, recent).value_or(std::string{}));
    rendered.evidence = tools.loopClaimEvidence(rendered.evidence, *loop);
    rendered.marks = tools.loopClaimMarks(loop->marks);
  } else if (const auto* personal = finding.as<YouProfilePersonalTime>()) {
    oneSentence(YouProfileWorkAndPersonalNarrator(shared_).personalTimeClaim(personal->dailyMs));
  } else if (const auto* personalStart = finding.as<YouProfilePersonalTimeOfDay>()) {
    oneSentence(
        YouProfileWorkAndPersonalNarrator(shared_).personalTimeOfDayClaim(personalStart->startMinute));
  } else if (const auto* meetingTime = finding.as<YouProfileMeetingTime>()) {
    oneSentence(claims.meetingTime(meetingTime->weeklyMs, recent));
  } else if (const auto* meetingKind = finding.as<YouProfileMeetingKind>()) {
    oneSentence(claims.meetingKind(meetingKind->size, recent, meetingKind->part));
  } else if (const auto* busiest = finding.as<YouProfileBusiestMeetingDay>()) {
    auto text = claims.busiestMeetingDay(busiest->weekday, busiest->weekdayMs, busiest->otherMs);
    oneSentence(std::move(text.claim));
    rendered.bullets.push_back(
        articleFrameBullet(observation, ".hours", std::move(text.companion), rendered.evidence));
  } else if (const auto* dayFocus = finding.as<YouProfileMeetingDayFocus>()) {
    auto text = claims.busyAndClearDays(dayFocus->busyMs, dayFocus->clearMs, recent);
    oneSentence(std::move(text.claim));
    rendered.bullets.push_back(
        articleFrameBullet(observation, ".amounts", std::move(text.companion), rendered.evidence));
  } else if (const auto* planned = finding.as<YouProfilePlannedPart>()) {
    std::optional<std::string> labelName;
    if (planned->label) labelName = planned->label->name;
    oneSentence(
        YouProfilePlansNarrator(shared_, plansMeasures_).plannedPartClaim(labelName, recent, planned->part));
  } else if (const auto* hold = finding.as<YouProfileHalfOfDayHold>()) {
    auto text = YouProfilePlansNarrator(shared_, plansMeasures_).halfOfDayHoldClaim(*hold);
    oneSentence(std::move(text.claim));
    rendered.bullets.push_back(
        articleFrameBullet(observation, ".kept", std::move(text.keptSentence), rendered.evidence));
  } else if (const auto* slip = finding.as<YouProfileSlipReplacement>()) {
    oneSentence(YouProfilePlansNarrator(shared_, plansMeasures_).slipReplacementClaim(*slip));
  }
}

YouProfileRenderedObservation YouProfileArticleSections::render(
    const YouProfileObservation& observation, RetentionPolicy retention,
    const std::optional<std::string>& gapNote) const {
  YouProfileEvidenceCopy evidence =
      YouProfileClaimEvidenceCopy(shared_).forObservation(observation, retention, gapNote);
  std::optional<YouProfileVariantCopy> variant = fortnight(observation, retention);
  const bool recent = observation.tier == YouProfileClaimTier::recent;
  if (const auto* workOn = observation.finding.as<YouProfileWorkOnFinding>()) {
    return YouProfileWorkOnNarrator(shared_, workOnMeasures_)
        .claim(*workOn, observation.id, recent, std::move(evidence), std::move(variant));
  }
  YouProfileRenderedObservation rendered{observation.id,     {},           {}, {}, std::move(evidence),
                                         std::move(variant), std::nullopt, {}};
  fillTexts(observation, recent, rendered);
  return rendered;
}

std::vector<YouProfileRecordLine> YouProfileArticleSections::chapterRecordLines(
    YouProfileSectionID section, const YouProfileSourceSnapshot& source, const Calendar& calendar) const {
  if (YouProfileRecordHistory::activeDayCount(source.record) < kRecordActiveDayFloor) return {};
  switch (section) {
    case YouProfileSectionID::workingTime:
      return YouProfileWorkingTimeNarrator(shared_).recordLines(source, calendar);
    case YouProfileSectionID::focus:
      return YouProfileRecordLines(shared_).focus(source);
    case YouProfileSectionID::whatYouWorkOn:
      return YouProfileWorkOnNarrator(shared_, workOnMeasures_).recordLines(source, calendar);
    case YouProfileSectionID::toolsAndFlow:
      return YouProfileToolsNarrator(shared_, toolLoopMeasures_).recordLines(source, calendar);
    case YouProfileSectionID::collaborationAndMeetings:
      return YouProfileMeetingsNarrator(shared_).chapterRecordLines(source, calendar);
    case YouProfileSectionID::workAndPersonal:
      return YouProfileWorkAndPersonalNarrator(shared_).recordLines(source, calendar);
    case YouProfileSectionID::plansAndGoals:
      return YouProfilePlansNarrator(shared_, plansMeasures_).recordLines(source, calendar);
    case YouProfileSectionID::whatIsChanging:
      return YouProfileRecordLines(shared_).whatIsChanging(source);
  }
  return {};
}

YouProfileArticleSections::Built YouProfileArticleSections::build(const YouProfileSourceSnapshot& source,
                                                                  const YouProfileAnalysis& analysis,
                                                                  const Calendar& calendar) const {
  const YouProfileClaimEvidenceCopy evidenceCopy(shared_);
  std::vector<PeriodRange> gapRanges;
  for (const auto& gap : analysis.recordingGaps) gapRanges.push_back(gap.range);
  std::vector<YouProfileRecordingGapCalendar> gapCalendars;
  for (const auto& context : source.recordingGapContext)
    gapCalendars.push_back({context.range, context.calendarLabels});
  const std::optional<std::string> gapNote =
      evidenceCopy.recordingGapNote(analysis.recent.range, gapRanges, gapCalendars);

  const std::vector<YouProfileClaimHistoryRow> reconciled = YouProfileClaimHistory::reconcile(
      source.claimHistory, analysis.observations, analysis.latestCompletedWeek, calendar);
  const std::optional<std::string> firstFactDay = articleFirstFactDay(source);
  const YouProfileEarlierClaimText earlierText(shared_);
  const bool hasActiveDay = YouProfileRecordHistory::activeDayCount(source.record) > 0;

  Built built;
  for (const YouProfileSectionID id : kAllYouProfileSectionIDs) {
    YouProfileArticleSection section;
    section.id = id;
    section.title = title(id);

    for (const auto& row : YouProfileClaimHistory::earlierClaims(id, reconciled)) {
      if (section.earlier.size() >= kEarlierClaimLimit) break;
      if (auto copy = earlierText.make(row, firstFactDay)) section.earlier.push_back(std::move(*copy));
    }

    const std::optional<YouProfileSectionModel> model = analysis.section(id);
    std::optional<YouProfileRenderedObservation> primary;
    if (model && model->primary) primary = render(*model->primary, source.retention, gapNote);

    std::vector<YouProfileArticleBullet> namedBullets;
    if (id == YouProfileSectionID::collaborationAndMeetings) {
      auto composition = YouProfileNamedEvidenceNarrator(shared_).compose(source, primary);
      if (composition.primary) primary = std::move(composition.primary);
      namedBullets = std::move(composition.bullets);
    }
    if (primary) built.primaries.emplace(id, *primary);

    std::vector<YouProfileArticleBullet> bullets;
    if (primary) bullets = primary->bullets;
    if (model) {
      for (const auto& supporting : model->supporting) {
        YouProfileRenderedObservation rendered = render(supporting, source.retention, gapNote);
        bullets.push_back({supporting.id, std::move(rendered.body), std::move(rendered.evidence),
                           std::move(rendered.marks)});
      }
    }
    bullets.insert(bullets.end(), namedBullets.begin(), namedBullets.end());
    bullets = filteredBullets(bullets, primary ? std::optional<std::string>(primary->id) : std::nullopt);

    const auto stored = source.chapters.record.find(id);
    if (stored != source.chapters.record.end()) section.record = stored->second;
    for (auto& line : chapterRecordLines(id, source, calendar)) section.record.push_back(std::move(line));
    if (section.record.size() > kRecordLineLimit) section.record.resize(kRecordLineLimit);
    if (!section.record.empty() && hasActiveDay)
      section.recordHeading = recordHeadingText(source.record, calendar);

    std::optional<YouProfileWeekStripCopy> weekStrip;
    std::optional<YouProfilePlanVsRecordCopy> planVsRecord;
    if (id == YouProfileSectionID::collaborationAndMeetings)
      weekStrip = YouProfileMeetingsNarrator(shared_).weekStripCopy(source, calendar);
    if (id == YouProfileSectionID::plansAndGoals && !section.record.empty())
      planVsRecord = YouProfilePlansNarrator(shared_, plansMeasures_).planVsRecordCopy(source, calendar);

    if (primary) {
      section.state = YouProfileEvidenceState::supported;
      section.primaryObservationID = primary->id;
      section.body = primary->body;
      section.bodyMarks = primary->marks;
      if (bullets.size() > kBulletLimit) bullets.resize(kBulletLimit);
      section.bullets = std::move(bullets);
      section.evidence = primary->evidence;
      section.variant = primary->variant;
      section.trend = primary->trend;
      section.weekStrip = std::move(weekStrip);
      section.planVsRecord = std::move(planVsRecord);
      const PeriodRange& window = primary->evidence.record().window;
      section.recommendation = recommendation(id, window.start, window.end, source);
    } else {
      section.state = model ? model->state : YouProfileEvidenceState::stillLearning;
      if (section.state == YouProfileEvidenceState::supported)
        section.state = YouProfileEvidenceState::stillLearning;
      if (!section.record.empty()) {
        section.weekStrip = std::move(weekStrip);
        section.planVsRecord = std::move(planVsRecord);
      } else if (section.earlier.empty()) {
        section.body = emptySectionText(id, section.state, !source.currentIntents.empty());
      }
    }
    built.sections.push_back(std::move(section));
  }
  return built;
}

}  // namespace orlune

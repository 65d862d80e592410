#include "profile/narration/you_profile_named_evidence_narrator.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/unicode_text.h"
#include "profile/narration/you_profile_claim_evidence_copy.h"

namespace orlune {
namespace {

using NamedEffectKind = YouProfileNamedEvidenceNarrator::NamedEffect::Kind;

// Sentences whose English text is their own key.
constexpr LocalizedString namedEvidenceText(std::string_view english, std::string_view comment) {
  return LocalizedString{english, english, comment};
}

constexpr std::int64_t kNamedEffectMinimumCases = 3;
constexpr std::int64_t kNamedEffectMinimumWeeks = 2;
constexpr std::string_view kNamedZoomID = "meeting.zoom.other-apps";

constexpr LocalizedString kNamedRepetitionRecent =
    namedEvidenceText("%lld observed effects across %lld weeks so far, short of the recurring floor",
                      "YOU recent named-evidence repetition: first placeholder is observed effect count; "
                      "second is week count.");
constexpr LocalizedString kNamedRepetitionRecentOneWeek =
    namedEvidenceText("%lld observed effects across %lld week so far, short of the recurring floor",
                      "YOU recent named-evidence repetition: first placeholder is observed effect count; "
                      "second is week count of "
                      "one.");
constexpr LocalizedString kNamedRepetitionRecurring =
    namedEvidenceText("%lld observed effects across %lld weeks",
                      "YOU recurring named-evidence repetition: first placeholder is observed effect count; "
                      "second is week count.");
constexpr LocalizedString kNamedRepetitionRecurringOneWeek =
    namedEvidenceText("%lld observed effects across %lld week",
                      "YOU recurring named-evidence repetition: first placeholder is observed effect count; "
                      "second is week count of "
                      "one.");

// [effect kind][recurring]: split, followingFree, recovery; recent first.
constexpr std::array<std::array<LocalizedString, 2>, 3> kCollaboratorClaims = {{
    {{namedEvidenceText(
          "%@ appears in your meetings most often so far. Across %lld recorded meetings in %lld weeks, "
          "those meetings have broken up a stretch of focus %lld times.",
          "YOU recent collaborator claim: placeholders are collaborator name, observed meeting count, "
          "week count, and split count."),
      namedEvidenceText(
          "%@ appears in your meetings most often. Across %lld recorded meetings in %lld weeks, those "
          "meetings broke up a stretch of focus %lld times.",
          "YOU recurring collaborator claim: placeholders are collaborator name, observed meeting "
          "count, week count, and split count.")}},
    {{namedEvidenceText(
          "%@ appears in your meetings most often so far. Across %lld recorded meetings in %lld weeks, "
          "those meetings have been followed by about %@ of free time.",
          "YOU recent collaborator claim: placeholders are collaborator name, meeting count, week "
          "count, and following free-time duration."),
      namedEvidenceText(
          "%@ appears in your meetings most often. Across %lld recorded meetings in %lld weeks, those "
          "meetings were followed by about %@ of free time.",
          "YOU recurring collaborator claim: placeholders are collaborator name, meeting count, week "
          "count, and following free-time duration.")}},
    {{namedEvidenceText(
          "%@ appears in your meetings most often so far. Across %lld recorded meetings in %lld weeks, "
          "you have got back into focus about %@ after those meetings.",
          "YOU recent collaborator claim: placeholders are collaborator name, meeting count, week "
          "count, and recovery duration."),
      namedEvidenceText(
          "%@ appears in your meetings most often. Across %lld recorded meetings in %lld weeks, you "
          "got back into focus about %@ after those meetings.",
          "YOU recurring collaborator claim: placeholders are collaborator name, meeting count, week "
          "count, and recovery duration.")}},
}};

// [split, recovery][recurring].
constexpr std::array<std::array<LocalizedString, 2>, 2> kMeetingClaims = {{
    {{namedEvidenceText(
          "%@ has had the clearest effect on your focus so far. Its %lld meetings over %lld weeks have "
          "broken up a stretch of focus %lld times.",
          "YOU recent named-meeting claim: placeholders are meeting title, meeting count, week count, "
          "and split count."),
      namedEvidenceText(
          "%@ has the clearest lasting effect on your focus. Its %lld meetings over %lld weeks broke up "
          "a stretch of focus %lld times.",
          "YOU recurring named-meeting claim: placeholders are meeting title, meeting count, week "
          "count, and split count.")}},
    {{namedEvidenceText(
          "%@ has had the clearest effect on your focus so far. After its %lld meetings over %lld "
          "weeks, you have got back into focus in about %@.",
          "YOU recent named-meeting claim: placeholders are meeting title, meeting count, week count, "
          "and recovery duration."),
      namedEvidenceText(
          "%@ has the clearest lasting effect on your focus. After its %lld meetings over %lld weeks, "
          "you got back into focus in about %@.",
          "YOU recurring named-meeting claim: placeholders are meeting title, meeting count, week "
          "count, and recovery duration.")}},
}};

constexpr LocalizedString kZoomClaim =
    namedEvidenceText("Other apps were active during %lld of %lld Zoom meetings.",
                      "YOU Zoom claim and synthesis: first placeholder is meetings with other-app activity; "
                      "second is eligible Zoom "
                      "meeting count.");

constexpr std::array<LocalizedString, 2> kCollaboratorSyntheses = {{
    namedEvidenceText("So far, meetings with %@ invited have shaped the free time around them.",
                      "YOU recent collaborator synthesis: placeholder is collaborator name."),
    namedEvidenceText("Meetings with %@ invited tend to shape the free time around them.",
                      "YOU recurring collaborator synthesis: placeholder is collaborator name."),
}};
constexpr std::array<LocalizedString, 2> kMeetingSyntheses = {{
    namedEvidenceText("%@ has shaped the focus around it so far.",
                      "YOU recent named-meeting synthesis: placeholder is Calendar meeting title with "
                      "sentence-initial capitalization."),
    namedEvidenceText("%@ tends to shape the focus around it.",
                      "YOU recurring named-meeting synthesis: placeholder is Calendar meeting title with "
                      "sentence-initial capitalization."),
}};

constexpr std::array<std::array<LocalizedString, 2>, 3> kCollaboratorBullets = {{
    {{namedEvidenceText(
          "%@ appeared in %lld recorded meetings over %lld weeks; so far those meetings have broken up "
          "a stretch of focus %lld times.",
          "YOU recent collaborator bullet: placeholders are collaborator name, meeting count, week "
          "count, and split count."),
      namedEvidenceText(
          "%@ appeared in %lld recorded meetings over %lld weeks; those meetings broke up a stretch of "
          "focus %lld times.",
          "YOU recurring collaborator bullet: placeholders are collaborator name, meeting count, week "
          "count, and split count.")}},
    {{namedEvidenceText(
          "%@ appeared in %lld recorded meetings over %lld weeks; so far about %@ of free time has "
          "followed them.",
          "YOU recent collaborator bullet: placeholders are collaborator name, meeting count, week "
          "count, and following free-time duration."),
      namedEvidenceText(
          "%@ appeared in %lld recorded meetings over %lld weeks; about %@ of free time followed them.",
          "YOU recurring collaborator bullet: placeholders are collaborator name, meeting count, week "
          "count, and following free-time duration.")}},
    {{namedEvidenceText(
          "%@ appeared in %lld recorded meetings over %lld weeks; so far you have got back into focus "
          "about %@ after them.",
          "YOU recent collaborator bullet: placeholders are collaborator name, meeting count, week "
          "count, and recovery duration."),
      namedEvidenceText(
          "%@ appeared in %lld recorded meetings over %lld weeks; you got back into focus about %@ "
          "after them.",
          "YOU recurring collaborator bullet: placeholders are collaborator name, meeting count, week "
          "count, and recovery duration.")}},
}};
constexpr std::array<std::array<LocalizedString, 2>, 2> kMeetingBullets = {{
    {{namedEvidenceText(
          "%@: %lld recorded meetings over %lld weeks; so far it has broken up a stretch of focus %lld "
          "times.",
          "YOU recent named-meeting bullet: placeholders are meeting title, meeting count, week count, "
          "and split count."),
      namedEvidenceText(
          "%@: %lld recorded meetings over %lld weeks; it broke up a stretch of focus %lld times.",
          "YOU recurring named-meeting bullet: placeholders are meeting title, meeting count, week "
          "count, and split count.")}},
    {{namedEvidenceText(
          "%@: %lld recorded meetings over %lld weeks; so far you have got back into focus about %@ "
          "after it.",
          "YOU recent named-meeting bullet: placeholders are meeting title, meeting count, week count, "
          "and recovery duration."),
      namedEvidenceText(
          "%@: %lld recorded meetings over %lld weeks; you got back into focus about %@ after it.",
          "YOU recurring named-meeting bullet: placeholders are meeting title, meeting count, week "
          "count, and recovery duration.")}},
}};

bool namedEffectIsRecurring(const YouProfileNamedEvidenceNarrator::NamedEffect& effect) {
  return effect.caseCount >= YouProfileNamedEvidenceNarrator::kRecurringFloor;
}

bool namedEffectHolds(std::int64_t cases, std::int64_t weeks) {
  return cases >= kNamedEffectMinimumCases && weeks >= kNamedEffectMinimumWeeks;
}

// The title with its first character in upper case.
std::string namedSentenceInitial(const std::string& title) {
  if (title.empty()) return title;
  std::size_t offset = 0;
  decodeUtf8(title, offset);
  return toUppercase(std::string_view(title).substr(0, offset)) + title.substr(offset);
}

int namedClampedCount(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

YouProfileNamedEffectKind namedEngineEffectKind(NamedEffectKind kind) {
  switch (kind) {
    case NamedEffectKind::split:
      return YouProfileNamedEffectKind::split;
    case NamedEffectKind::followingFree:
      return YouProfileNamedEffectKind::followingFree;
    case NamedEffectKind::recovery:
      return YouProfileNamedEffectKind::recovered;
  }
  return YouProfileNamedEffectKind::split;
}

// One arm of the recent role over the named days that show the effect.
YouProfileClaimContributors namedContributors(YouProfileContributionFamily family,
                                              YouProfileContributionSelection selection,
                                              const YouProfileNamedEvidenceNarrator::NamedEffect& effect,
                                              const std::vector<YouProfileNamedEffectDay>& effectDays,
                                              const PeriodRange& period) {
  YouProfileContributionArm arm;
  arm.role = YouProfileContributionRole::recent;
  arm.period = period;
  arm.caseCount = namedClampedCount(effect.caseCount);
  for (const YouProfileNamedEffectDay& day : effectDays) {
    YouProfileContributionDay contribution;
    contribution.day = day.day;
    switch (effect.kind) {
      case NamedEffectKind::split:
        contribution.cases = namedClampedCount(day.splitCount);
        break;
      case NamedEffectKind::followingFree:
        contribution.cases = namedClampedCount(day.followingFreeCount);
        contribution.metrics = {YouProfileContributionMetric::integer(
            YouProfileContributionMetricKind::meetingFreeMs, day.followingFreeMs)};
        break;
      case NamedEffectKind::recovery:
        contribution.cases = namedClampedCount(day.recoveredCount);
        contribution.metrics = {YouProfileContributionMetric::integer(
            YouProfileContributionMetricKind::recoveryMs, day.recoveryMs)};
        break;
    }
    // Days whose count for the effect is zero are not contributions.
    const std::int64_t count = effect.kind == NamedEffectKind::split           ? day.splitCount
                               : effect.kind == NamedEffectKind::followingFree ? day.followingFreeCount
                                                                               : day.recoveredCount;
    if (count > 0) arm.days.push_back(std::move(contribution));
  }
  YouProfileClaimContributors contributors;
  contributors.family = family;
  contributors.selection = std::move(selection);
  contributors.arms = {std::move(arm)};
  return contributors;
}

}  // namespace

std::optional<YouProfileNamedEvidenceNarrator::NamedEffect>
YouProfileNamedEvidenceNarrator::collaboratorEffect(const YouProfileCollaboratorEvidence& c) {
  if (namedEffectHolds(c.splitCount, c.splitWeekCount)) {
    return NamedEffect{NamedEffectKind::split, c.splitCount, c.splitCount, c.splitWeekCount};
  }
  if (namedEffectHolds(c.followingFreeCount, c.followingFreeWeekCount) && c.meanFollowingFreeMs) {
    return NamedEffect{NamedEffectKind::followingFree, *c.meanFollowingFreeMs, c.followingFreeCount,
                       c.followingFreeWeekCount};
  }
  if (namedEffectHolds(c.recoveredCount, c.recoveryWeekCount) && c.meanRecoveryMs) {
    return NamedEffect{NamedEffectKind::recovery, *c.meanRecoveryMs, c.recoveredCount, c.recoveryWeekCount};
  }
  return std::nullopt;
}

std::optional<YouProfileNamedEvidenceNarrator::NamedEffect> YouProfileNamedEvidenceNarrator::meetingEffect(
    const YouProfileNamedMeetingEvidence& m) {
  if (namedEffectHolds(m.splitCount, m.splitWeekCount)) {
    return NamedEffect{NamedEffectKind::split, m.splitCount, m.splitCount, m.splitWeekCount};
  }
  if (namedEffectHolds(m.recoveredCount, m.recoveryWeekCount) && m.meanRecoveryMs) {
    return NamedEffect{NamedEffectKind::recovery, *m.meanRecoveryMs, m.recoveredCount, m.recoveryWeekCount};
  }
  return std::nullopt;
}

std::string YouProfileNamedEvidenceNarrator::repetitionText(std::int64_t caseCount,
                                                            std::int64_t weekCount) const {
  const bool recurring = caseCount >= kRecurringFloor;
  const LocalizedString& text =
      recurring ? (weekCount == 1 ? kNamedRepetitionRecurringOneWeek : kNamedRepetitionRecurring)
                : (weekCount == 1 ? kNamedRepetitionRecentOneWeek : kNamedRepetitionRecent);
  return shared_.format(text, {caseCount, weekCount});
}

std::vector<YouProfileNamedEvidenceNarrator::Candidate> YouProfileNamedEvidenceNarrator::candidates(
    const YouProfileSourceSnapshot& snapshot) const {
  const YouProfileNamedEvidence& named = snapshot.namedEvidence;
  const PeriodRange& period = snapshot.namedEvidencePeriod;
  const auto sourceRecord = [&](bool collaborator, std::int64_t detected, const NamedEffect& effect) {
    YouProfileSourceRecord record;
    record.source = collaborator ? YouProfileEvidenceSource::calendarPeopleAndObservedMeetings
                                 : YouProfileEvidenceSource::calendarAndObservedMeetings;
    record.window = period;
    record.observationCount = namedClampedCount(detected);
    record.contentClass = YouProfileContentClass::titleAttendee;
    record.consent = {YouProfileConsent::recording, YouProfileConsent::calendar};
    if (collaborator) record.consent.push_back(YouProfileConsent::people);
    record.retention = YouProfileRetentionState{snapshot.retention, false};
    record.tier =
        namedEffectIsRecurring(effect) ? YouProfileClaimTier::recurring : YouProfileClaimTier::recent;
    record.tenure = YouProfileClaimTenure{period.start, period.end, namedClampedCount(effect.weekCount)};
    record.tierRationale = repetitionText(effect.caseCount, effect.weekCount);
    return record;
  };
  const bool calendarOpen = named.calendarAvailable && !named.calendarAccessRevoked;
  std::vector<Candidate> found;
  if (calendarOpen && named.peopleAvailable && !named.collaborators.empty()) {
    const YouProfileCollaboratorEvidence& first = named.collaborators.front();
    if (const std::optional<NamedEffect> effect = collaboratorEffect(first);
        effect && first.detectedMeetingCount >= 1) {
      found.push_back(Collaborator{first, *effect, sourceRecord(true, first.detectedMeetingCount, *effect)});
    }
  }
  if (calendarOpen && !named.meetings.empty()) {
    const YouProfileNamedMeetingEvidence& first = named.meetings.front();
    if (const std::optional<NamedEffect> effect = meetingEffect(first);
        effect && first.detectedMeetingCount >= 1) {
      found.push_back(Meeting{first, *effect, sourceRecord(false, first.detectedMeetingCount, *effect)});
    }
  }
  if (const auto& zoom = named.zoomParallelActivity;
      zoom && zoom->totalEligibleMeetingCount >= 1 && zoom->meetingsWithOtherAppActivityCount >= 1) {
    found.push_back(Zoom{*zoom, snapshot.retention, period});
  }
  return found;
}

std::string YouProfileNamedEvidenceNarrator::candidateID(const Candidate& candidate) {
  if (const auto* collaborator = std::get_if<Collaborator>(&candidate)) {
    return "collaborator." + collaborator->evidence.displayName;
  }
  if (const auto* meeting = std::get_if<Meeting>(&candidate)) return "meeting." + meeting->evidence.title;
  return std::string(kNamedZoomID);
}

YouProfileEvidenceCopy YouProfileNamedEvidenceNarrator::evidence(const Candidate& candidate) const {
  const YouProfileClaimEvidenceCopy copy(shared_);
  if (const auto* collaborator = std::get_if<Collaborator>(&candidate)) {
    YouProfileClaimContributors contributors = namedContributors(
        YouProfileContributionFamily::collaborator,
        YouProfileContributionSelection{YouProfileContributionSelection::Collaborator{
            collaborator->evidence.displayName, namedEngineEffectKind(collaborator->effect.kind)}},
        collaborator->effect, collaborator->evidence.effectDays, collaborator->source.window);
    return copy.namedMeeting(collaborator->source, namedClampedCount(collaborator->effect.caseCount),
                             namedClampedCount(collaborator->effect.weekCount), std::move(contributors));
  }
  if (const auto* meeting = std::get_if<Meeting>(&candidate)) {
    YouProfileClaimContributors contributors =
        namedContributors(YouProfileContributionFamily::namedMeeting,
                          YouProfileContributionSelection{YouProfileContributionSelection::NamedMeeting{
                              meeting->evidence.title, namedEngineEffectKind(meeting->effect.kind)}},
                          meeting->effect, meeting->evidence.effectDays, meeting->source.window);
    return copy.namedMeeting(meeting->source, namedClampedCount(meeting->effect.caseCount),
                             namedClampedCount(meeting->effect.weekCount), std::move(contributors));
  }
  const Zoom& zoom = std::get<Zoom>(candidate);
  std::vector<YouProfileVideoMeetingDay> days;
  for (const YouProfileZoomDay& day : zoom.evidence.days) {
    days.push_back(YouProfileVideoMeetingDay{day.day, namedClampedCount(day.cases), day.otherAppMs});
  }
  return copy.videoMeeting(zoom.period.start, zoom.period.end, zoom.retention,
                           namedClampedCount(zoom.evidence.totalEligibleMeetingCount),
                           zoom.evidence.otherAppActiveMs, days);
}

std::string YouProfileNamedEvidenceNarrator::effectSentence(const Candidate& candidate,
                                                            const NamedEffectTexts& collaboratorTexts,
                                                            const NamedMeetingTexts& meetingTexts) const {
  if (const auto* c = std::get_if<Collaborator>(&candidate)) {
    const LocalizedString& text = collaboratorTexts[static_cast<std::size_t>(c->effect.kind)]
                                                   [namedEffectIsRecurring(c->effect) ? 1 : 0];
    FormatArgument payload = c->effect.kind == NamedEffectKind::split
                                 ? FormatArgument{c->effect.value}
                                 : FormatArgument{shared_.spokenDuration(c->effect.value)};
    return shared_.format(text, {c->evidence.displayName, c->evidence.detectedMeetingCount,
                                 c->evidence.detectedWeekCount, std::move(payload)});
  }
  if (const auto* m = std::get_if<Meeting>(&candidate)) {
    const bool split = m->effect.kind == NamedEffectKind::split;
    const LocalizedString& text = meetingTexts[split ? 0 : 1][namedEffectIsRecurring(m->effect) ? 1 : 0];
    FormatArgument payload =
        split ? FormatArgument{m->effect.value} : FormatArgument{shared_.spokenDuration(m->effect.value)};
    return shared_.format(text, {m->evidence.title, m->evidence.detectedMeetingCount,
                                 m->evidence.detectedWeekCount, std::move(payload)});
  }
  const Zoom& zoom = std::get<Zoom>(candidate);
  return shared_.format(
      kZoomClaim, {zoom.evidence.meetingsWithOtherAppActivityCount, zoom.evidence.totalEligibleMeetingCount});
}

std::string YouProfileNamedEvidenceNarrator::claim(const Candidate& candidate) const {
  return effectSentence(candidate, kCollaboratorClaims, kMeetingClaims);
}

std::string YouProfileNamedEvidenceNarrator::synthesis(const Candidate& candidate) const {
  if (const auto* c = std::get_if<Collaborator>(&candidate)) {
    return shared_.format(kCollaboratorSyntheses[namedEffectIsRecurring(c->effect) ? 1 : 0],
                          {c->evidence.displayName});
  }
  if (const auto* m = std::get_if<Meeting>(&candidate)) {
    return shared_.format(kMeetingSyntheses[namedEffectIsRecurring(m->effect) ? 1 : 0],
                          {namedSentenceInitial(m->evidence.title)});
  }
  return claim(candidate);
}

std::string YouProfileNamedEvidenceNarrator::bullet(const Candidate& candidate) const {
  return effectSentence(candidate, kCollaboratorBullets, kMeetingBullets);
}

YouProfileRenderedObservation YouProfileNamedEvidenceNarrator::render(const Candidate& candidate) const {
  YouProfileRenderedObservation rendered{candidateID(candidate), claim(candidate), synthesis(candidate), {},
                                         evidence(candidate),    std::nullopt,     std::nullopt,         {}};
  return rendered;
}

YouProfileNamedEvidenceNarrator::Composition YouProfileNamedEvidenceNarrator::compose(
    const YouProfileSourceSnapshot& snapshot, std::optional<YouProfileRenderedObservation> primary) const {
  const std::vector<Candidate> found = candidates(snapshot);
  Composition composition;
  if (!primary && !found.empty()) primary = render(found.front());
  for (const Candidate& candidate : found) {
    std::string id = candidateID(candidate);
    if (primary && id == primary->id) continue;
    composition.bullets.push_back(
        YouProfileArticleBullet{std::move(id), bullet(candidate), evidence(candidate), {}});
  }
  composition.primary = std::move(primary);
  return composition;
}

}  // namespace orlune

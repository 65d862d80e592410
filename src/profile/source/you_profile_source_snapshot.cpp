#include "profile/source/you_profile_source_snapshot.h"

#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "database/days/next_local_midnight.h"
#include "database/sql/connection.h"
#include "profile/claims/you_profile_record_days.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "profile/source/you_profile_current_intents.h"
#include "profile/source/you_profile_named_evidence_loader.h"
#include "profile/source/you_profile_plans_source_loader.h"
#include "profile/source/you_profile_tools_source_loader.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

constexpr int kSnapshotEvidenceLookbackDays = 371;

// The key `days` whole days from `day`, on its date in the fixed UTC label
// calendar; the key itself when it is none.
std::string snapshotShiftedDay(std::string_view day, int days) {
  const auto date = dayLabelDate(day);
  if (!date) return std::string(day);
  return dayKeyOfDate(dayLabelDateAddingDays(*date, days), labelCalendar());
}

// Where the first fact day begins: its civil window's start, else its start
// in the calendar; none when its end cannot be found either or it is empty.
std::optional<std::int64_t> snapshotEvidenceStart(const std::string& day, Connection& database,
                                                  const Calendar& calendar) {
  const auto eras = CivilTimeEras::load(database);
  const auto window = CivilTimeEras::window(day, eras, calendar);
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> end;
  if (window) {
    start = window->start;
    end = window->end;
  } else {
    start = dayStartMs(day, calendar);
    if (start) end = nextLocalMidnight(*start, calendar);
  }
  if (!start || !end || *start >= *end) return std::nullopt;
  return start;
}

}  // namespace

PeriodRange youProfileNamedEvidencePeriod(std::string_view today, const std::vector<YouProfileFact>& facts) {
  PeriodRange period;
  period.end = snapshotShiftedDay(today, -1);
  period.start =
      facts.empty() ? snapshotShiftedDay(today, -kSnapshotEvidenceLookbackDays) : facts.front().day;
  return period;
}

YouProfileSourceSnapshot YouProfileSourceSnapshot::load(std::string_view today, std::int64_t nowMs,
                                                        const YouProfileNamedEvidenceCalendar& calendar,
                                                        Connection& database,
                                                        const YouProfileSourceDependencies& dependencies) {
  const Calendar& civil = calendar.calendar;
  YouProfileSourceSnapshot snapshot;
  snapshot.today = std::string(today);
  snapshot.semanticState = YouProfileSemanticState::load(database);
  snapshot.facts =
      loadYouProfileFacts(database, today, snapshot.semanticState.schedule.evidenceCompatibleRevision);
  snapshot.namedEvidencePeriod = youProfileNamedEvidencePeriod(today, snapshot.facts.facts);
  const auto& period = snapshot.namedEvidencePeriod;
  snapshot.namedEvidence = loadYouProfileNamedEvidence(period.start, period.end, calendar, database);
  snapshot.currentIntents = loadYouProfileCurrentIntents(period.start, period.end, nowMs, database);
  if (!snapshot.facts.facts.empty()) {
    snapshot.evidenceStartMs = snapshotEvidenceStart(snapshot.facts.facts.front().day, database, civil);
  }
  {
    // The chapter facts as stored are needed only for the tools and the
    // record: the tools read them first, then each day goes as the record
    // takes its material, so the stored facts and the record are not all
    // held at once, and they go before the rest of the source is read.
    auto chapterDays = loadYouProfileChapterFacts(today, database);
    snapshot.tools = loadYouProfileToolsSource(today, chapterDays, database);
    snapshot.record.days.reserve(chapterDays.size());
    for (auto& [day, facts] : chapterDays) {
      snapshot.record.days.push_back({std::move(day), claimChapterFacts(facts)});
      facts = YouProfileChapterFacts{};
    }
  }
  snapshot.earlyActivity = YouProfileEarlyActivitySummary::load(today, civil, database);
  snapshot.rowCounts = {static_cast<int>(snapshot.facts.facts.size()),
                        static_cast<int>(snapshot.namedEvidence.meetings.size()),
                        static_cast<int>(snapshot.namedEvidence.collaborators.size())};
  snapshot.retention = parseRetentionPolicy(MetaStore::value(MetaKey::retentionDays, database));
  if (dependencies.recordingGaps) {
    snapshot.recordingGapContext = YouProfileRecordingGapContext::load(
        dependencies.recordingGaps(snapshot.facts.facts), civil, database);
  }
  if (dependencies.loadClaimHistory) snapshot.claimHistory = dependencies.loadClaimHistory(database);
  snapshot.streams = YouProfileStreamRecord::load(today, database);
  std::set<std::string> peopleDays;
  for (const auto& day : YouProfileRecordDays::active(snapshot.record)) {
    if (day.facts.calendarMeetings) peopleDays.insert(day.day);
  }
  snapshot.meetingPeople = loadYouProfileMeetingPeople(peopleDays, civil, database).people;
  snapshot.toolChanges = loadYouProfileToolChanges(today, civil, database, dependencies.buildToolChanges);
  snapshot.plans = loadYouProfilePlansSource(today, snapshot.semanticState.schedule.source, civil, database);
  snapshot.chapters = YouProfileChapterSources::empty();
  return snapshot;
}

}  // namespace orlune

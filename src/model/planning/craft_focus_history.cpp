#include "model/planning/craft_focus_history.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "database/sql/connection.h"
#include "model/day/focus_bucket.h"
#include "model/planning/craft_busy_time.h"
#include "model/planning/craft_focus_run_cutter.h"
#include "model/planning/craft_focus_run_store.h"
#include "model/planning/craft_learning_gate.h"
#include "model/planning/craft_queries.h"
#include "things/work_type.h"

namespace orlune {
namespace {

constexpr std::string_view kFocusHistoryDaysSql =
    "SELECT DISTINCT summary.day AS day FROM day_summaries AS summary WHERE summary.day < ? "
    "AND summary.tense = 'past' AND summary.signature = 'final' "
    "AND EXISTS (SELECT 1 FROM blocks WHERE blocks.day = summary.day) ORDER BY summary.day";

// Every block, an upper bound of the runs: summed from the per-day totals
// the blocks' triggers keep, a row per day instead of a walk of an index.
constexpr std::string_view kFocusHistoryBlockCountSql = "SELECT COALESCE(SUM(blocks), 0) FROM block_day_totals";

constexpr std::string_view kFocusHistoryMeetingsSql =
    "SELECT day, start_ts FROM meeting_spans ORDER BY day, start_ts";

constexpr std::string_view kFocusHistoryRevisionsSql =
    "SELECT day, revision FROM block_focus_revisions WHERE day < ?";

// Ascending, as the days are.
constexpr std::string_view kFocusHistoryStoredRunsSql =
    "SELECT day, revision, cut_key, runs FROM block_focus_runs WHERE day < ? ORDER BY day";

struct FocusHistoryDay {
  std::string key;
  std::string weekStart;
  std::vector<std::int64_t> meetingStarts;
  CraftFocusHistory::TextID keyText = 0;
  CraftFocusHistory::TextID weekStartText = 0;
  std::uint32_t meetings = 0;            // the history's one copy for all the day's runs
  std::optional<std::int64_t> revision;  // of the day's blocks, when the cache is used
};

// Index of the day among the finalized days, remembering the last one: a
// day's meetings mostly lie next to each other.
class FocusHistoryDayIndex {
 public:
  explicit FocusHistoryDayIndex(const std::vector<FocusHistoryDay>& days) {
    for (std::size_t i = 0; i < days.size(); ++i) indexByDay_.emplace(days[i].key, i);
  }
  std::optional<std::size_t> find(std::string_view day) {
    if (!last_.empty() && day == last_) return lastIndex_;
    const auto found = indexByDay_.find(day);
    last_ = day;
    lastIndex_ = found == indexByDay_.end() ? std::nullopt : std::optional<std::size_t>(found->second);
    return lastIndex_;
  }

 private:
  std::map<std::string, std::size_t, std::less<>> indexByDay_;
  std::string last_;
  std::optional<std::size_t> lastIndex_;
};

// The bucket of each local hour, as the history's text numbers.
std::array<CraftFocusHistory::TextID, 24> focusHistoryBucketsByHour(CraftFocusHistory& out) {
  std::array<CraftFocusHistory::TextID, 24> buckets{};
  for (int hour = 0; hour < 24; ++hour)
    buckets[static_cast<std::size_t>(hour)] = out.intern(FocusBucket::forHour(hour));
  return buckets;
}

}  // namespace

// What a kept history was read from.
struct CraftFocusRunCache::Kept {
  Calendar calendar = Calendar::utc();
  std::vector<std::string> days;
  std::vector<std::int64_t> revisions;
  std::vector<std::vector<std::int64_t>> meetings;
  CraftFocusHistory history;
};

CraftFocusRunCache::CraftFocusRunCache() = default;
CraftFocusRunCache::~CraftFocusRunCache() = default;

void CraftFocusRunCache::clear() {
  std::lock_guard lock(mutex_);
  kept_.reset();
}

bool CraftFocusRunCache::holdsHistory() const {
  std::lock_guard lock(mutex_);
  return kept_ != nullptr;
}

CraftFocusHistory CraftFocusHistory::read(Connection& db, std::string_view targetWeekStart,
                                          const Calendar& calendar) {
  return readRuns(db, targetWeekStart, calendar, nullptr);
}

CraftFocusHistory CraftFocusHistory::read(Connection& db, std::string_view targetWeekStart,
                                          const Calendar& calendar, CraftFocusRunCache& cache) {
  std::lock_guard lock(cache.mutex_);
  return readRuns(db, targetWeekStart, calendar, &cache);
}

CraftFocusHistory CraftFocusHistory::readRuns(Connection& db, std::string_view targetWeekStart,
                                              const Calendar& calendar, CraftFocusRunCache* cache) {
  std::vector<FocusHistoryDay> days;
  db.forEach(kFocusHistoryDaysSql, sqlArguments(targetWeekStart), [&](const Row& row) {
    if (auto key = row.optionalText("day")) {
      FocusHistoryDay& day = days.emplace_back();
      day.weekStart = CraftQueries::weekStartOfDay(*key).value_or(std::string());
      day.key = std::move(*key);
    }
  });
  if (days.empty()) return {};

  FocusHistoryDayIndex dayIndex(days);
  db.forEach(kFocusHistoryMeetingsSql, {}, [&](const Row& row) {
    bool wrongType = false;
    const auto key = row.textViewIfText(0, wrongType);
    if (!key) return;
    if (const auto index = dayIndex.find(*key)) {
      days[*index].meetingStarts.push_back(row.int64IfInteger(1, wrongType).value_or(0));
    }
  });

  // The history kept from an earlier read, when it was read from the same.
  bool keepsHistory = false;
  bool storesRuns = false;
  if (cache) {
    db.forEach(kFocusHistoryRevisionsSql, sqlArguments(targetWeekStart), [&](const Row& row) {
      bool wrongType = false;
      const auto key = row.textViewIfText(0, wrongType);
      const auto revision = row.int64IfInteger(1, wrongType);
      if (!key || !revision) return;
      if (const auto index = dayIndex.find(*key)) days[*index].revision = *revision;
    });
    const bool revised = std::all_of(days.begin(), days.end(), [](const auto& day) { return day.revision; });
    if (const auto& kept = cache->kept_;
        kept && revised && kept->calendar == calendar && kept->days.size() == days.size()) {
      bool same = true;
      for (std::size_t i = 0; same && i < days.size(); ++i) {
        same = kept->days[i] == days[i].key && kept->revisions[i] == *days[i].revision &&
               kept->meetings[i] == days[i].meetingStarts;
      }
      if (same) return kept->history;
    }
    keepsHistory = revised && !db.inWriteTransaction();
    storesRuns = db.inWriteTransaction();
  }

  CraftFocusHistory out;
  std::unique_ptr<CraftFocusRunCache::Kept> kept;
  if (keepsHistory) {
    kept = std::make_unique<CraftFocusRunCache::Kept>();
    kept->calendar = calendar;
    for (const FocusHistoryDay& day : days) {
      kept->days.push_back(day.key);
      kept->revisions.push_back(*day.revision);
      kept->meetings.push_back(day.meetingStarts);
    }
  }
  for (FocusHistoryDay& day : days) {
    day.keyText = out.intern(day.key);
    day.weekStartText = out.intern(day.weekStart);
    day.meetings = out.addMeetings(CraftMeetingStarts(std::move(day.meetingStarts)));
  }
  const auto bucketsByHour = focusHistoryBucketsByHour(out);
  // A day has at most as many runs as blocks.
  out.reserve(static_cast<std::size_t>(
      std::max<std::int64_t>(db.queryInt64(kFocusHistoryBlockCountSql).value_or(0), 0)));

  // Each day's runs, into one reused buffer: stored ones while they are
  // current, else cut from the day's blocks.
  CraftFocusDayRuns runs;
  std::optional<CraftFocusRunCutter> cutter;
  const std::string cutKey = cache ? CraftFocusRunStore::cutKey(calendar) : std::string();
  const auto addRuns = [&](const FocusHistoryDay& day) {
    for (const CraftFocusDayRuns::Run& run : runs.runs) {
      const CraftFocusHistory::TextID bucket = run.hour >= 0 && run.hour < 24
                                                   ? bucketsByHour[static_cast<std::size_t>(run.hour)]
                                                   : out.intern(FocusBucket::forHour(run.hour));
      out.addRun(day.keyText, day.weekStartText, day.meetings, run.start, run.end, run.ms, run.weekday,
                 bucket, std::span(runs.types.data() + run.firstType, run.typeCount));
    }
  };
  std::size_t next = 0;  // the first day not added yet
  const auto cutDaysBefore = [&](std::optional<std::string_view> key) {
    for (; next < days.size() && (!key || std::string_view(days[next].key) < *key); ++next) {
      const FocusHistoryDay& day = days[next];
      if (!cutter) cutter.emplace(calendar);
      cutter->cut(db, day.key, runs);
      if (storesRuns && day.revision) {
        runs.revision = *day.revision;
        CraftFocusRunStore::save(db, day.key, runs, cutKey);
      }
      addRuns(day);
    }
  };
  if (cache) {
    db.forEach(kFocusHistoryStoredRunsSql, sqlArguments(targetWeekStart), [&](const Row& row) {
      bool wrongType = false;
      const auto key = row.textViewIfText(0, wrongType);
      if (!key) return;
      cutDaysBefore(*key);
      if (next == days.size() || days[next].key != *key) return;  // not a finalized day
      const auto revision = row.int64IfInteger(1, wrongType);
      const auto storedKey = row.textViewIfText(2, wrongType);
      const auto bytes = row.blobViewIfBlob(3, wrongType);
      const bool current = revision && revision == days[next].revision && storedKey == cutKey && bytes;
      if (!current || !CraftFocusRunStore::decode(*bytes, *revision, runs)) return;  // cut below
      addRuns(days[next]);
      ++next;
    });
  }
  cutDaysBefore(std::nullopt);

  if (kept) {
    kept->history = out;
    cache->kept_ = std::move(kept);
  }
  return out;
}

CraftFocusHistory::TextID CraftFocusHistory::intern(std::string_view text) {
  if (const auto found = values().textIDs.find(text); found != values().textIDs.end()) return found->second;
  Values& v = changing();
  const auto id = static_cast<TextID>(v.texts.size());
  v.texts.emplace_back(text);
  v.textIDs.emplace(std::string(text), id);
  return id;
}

CraftFocusHistory::TextID CraftFocusHistory::findText(std::string_view text) const {
  const auto found = values().textIDs.find(text);
  return found == values().textIDs.end() ? kNoText : found->second;
}

std::uint32_t CraftFocusHistory::addMeetings(CraftMeetingStarts meetings) {
  Values& v = changing();
  v.meetings.push_back(std::move(meetings));
  return static_cast<std::uint32_t>(v.meetings.size() - 1);
}

void CraftFocusHistory::reserve(std::size_t runs) {
  Values& v = changing();
  v.outcomes.reserve(runs);
  v.samples.reserve(runs);
}

void CraftFocusHistory::addRun(TextID day, TextID weekStart, std::uint32_t meetings, std::int64_t start,
                               std::int64_t end, std::int64_t focusedMs, int weekday, TextID bucket,
                               const std::array<std::optional<std::int64_t>, kWorkTypeCount>& durations) {
  std::array<std::pair<WorkType, std::int64_t>, kWorkTypeCount> listed{};
  std::size_t count = 0;
  for (std::size_t type = 0; type < kWorkTypeCount; ++type) {
    if (durations[type]) listed[count++] = {static_cast<WorkType>(type), *durations[type]};
  }
  addRun(day, weekStart, meetings, start, end, focusedMs, weekday, bucket, std::span(listed.data(), count));
}

void CraftFocusHistory::addRun(TextID day, TextID weekStart, std::uint32_t meetings, std::int64_t start,
                               std::int64_t end, std::int64_t focusedMs, int weekday, TextID bucket,
                               std::span<const std::pair<WorkType, std::int64_t>> durations) {
  Values& v = changing();
  Outcome outcome;
  outcome.start = start;
  outcome.end = end;
  outcome.focusedMs = focusedMs;
  outcome.day = day;
  outcome.weekStart = weekStart;
  outcome.meetings = meetings;
  outcome.isFinalized = true;
  outcome.isRetained = true;
  outcome.isEligible = CraftPlanner::isEligibleFocusRun(true, true, focusedMs, end, v.meetings[meetings]);
  v.outcomes.push_back(outcome);

  Sample sample;
  sample.focusMs = focusedMs;
  sample.weekStart = weekStart;
  sample.bucket = bucket;
  sample.weekday = weekday;
  if (durations.size() == 1) {
    sample.type = static_cast<std::uint8_t>(durations.front().first);
    sample.typeMs = durations.front().second;
  } else if (durations.size() > 1) {
    sample.typeMs = static_cast<std::int64_t>(v.spilled.size());
    v.spilled.insert(v.spilled.end(), durations.begin(), durations.end());
  }
  sample.typeCount = static_cast<std::uint8_t>(durations.size());
  v.samples.push_back(sample);
}

void CraftFocusHistory::add(const CraftFocusOutcome& value) {
  Outcome outcome;
  outcome.start = value.start;
  outcome.end = value.end;
  outcome.focusedMs = value.focusedMs;
  outcome.day = intern(value.day);
  outcome.weekStart = intern(value.weekStart);
  // Runs of one day mostly follow each other with the same meetings.
  Values& v = changing();
  if (v.meetings.empty() || !(v.meetings.back() == value.meetingStarts)) addMeetings(value.meetingStarts);
  outcome.meetings = static_cast<std::uint32_t>(v.meetings.size() - 1);
  outcome.isFinalized = value.isFinalized;
  outcome.isRetained = value.isRetained;
  outcome.isEligible = CraftPlanner::isEligibleFocusOutcome(value);
  v.outcomes.push_back(outcome);
}

void CraftFocusHistory::setDurations(Sample& sample, const CraftWorkTypeDurations& durations) {
  sample.typeCount = static_cast<std::uint8_t>(durations.size());
  if (durations.size() == 1) {
    sample.type = static_cast<std::uint8_t>(durations.begin()->first);
    sample.typeMs = durations.begin()->second;
  } else if (durations.size() > 1) {
    Values& v = changing();
    sample.typeMs = static_cast<std::int64_t>(v.spilled.size());
    v.spilled.insert(v.spilled.end(), durations.begin(), durations.end());
  }
}

void CraftFocusHistory::add(const CraftEvidenceSample& value) {
  Sample sample;
  sample.focusMs = value.focusMs;
  sample.weekStart = intern(value.weekStart);
  sample.bucket = intern(value.focusBucket);
  sample.weekday = value.weekday;
  setDurations(sample, value.focusTypeDurations);
  changing().samples.push_back(sample);
}

void CraftFocusHistory::append(const CraftFocusHistory& other) {
  if (other.empty()) return;
  const CraftFocusHistory source = other;  // shares the values, whatever this history does
  for (std::size_t i = 0; i < source.compactOutcomes().size(); ++i) add(source.outcome(i));
  for (std::size_t i = 0; i < source.compactSamples().size(); ++i) add(source.sample(i));
}

CraftFocusOutcome CraftFocusHistory::outcome(std::size_t index) const {
  const Values& v = values();
  const Outcome& compact = v.outcomes[index];
  return {v.texts[compact.day], v.texts[compact.weekStart], compact.start,      compact.end,
          compact.focusedMs,    compact.isFinalized,        compact.isRetained, v.meetings[compact.meetings]};
}

CraftEvidenceSample CraftFocusHistory::sample(std::size_t index) const {
  const Values& v = values();
  const Sample& compact = v.samples[index];
  CraftEvidenceSample out;
  out.weekStart = v.texts[compact.weekStart];
  out.weekday = compact.weekday;
  out.focusBucket = v.texts[compact.bucket];
  out.focusMs = compact.focusMs;
  forEachWorkType(compact, [&](WorkType type, std::int64_t ms) { out.focusTypeDurations.emplace(type, ms); });
  return out;
}

std::vector<CraftFocusOutcome> CraftFocusHistory::outcomes() const {
  std::vector<CraftFocusOutcome> out;
  out.reserve(compactOutcomes().size());
  for (std::size_t i = 0; i < compactOutcomes().size(); ++i) out.push_back(outcome(i));
  return out;
}

std::vector<CraftEvidenceSample> CraftFocusHistory::samples() const {
  std::vector<CraftEvidenceSample> out;
  out.reserve(compactSamples().size());
  for (std::size_t i = 0; i < compactSamples().size(); ++i) out.push_back(sample(i));
  return out;
}

bool CraftFocusHistory::operator==(const CraftFocusHistory& other) const {
  if (values_ == other.values_) return true;
  if (compactOutcomes().size() != other.compactOutcomes().size() ||
      compactSamples().size() != other.compactSamples().size())
    return false;
  for (std::size_t i = 0; i < compactOutcomes().size(); ++i) {
    if (!(outcome(i) == other.outcome(i))) return false;
  }
  for (std::size_t i = 0; i < compactSamples().size(); ++i) {
    if (!(sample(i) == other.sample(i))) return false;
  }
  return true;
}

// ---- Shared values and what is derived from them.

struct CraftFocusHistory::Derived {
  // Set by the first figure worked out; read only by the one owner about to
  // change the values.
  std::atomic<bool> used{false};
  std::once_flag eligibleOnce;
  EligibleFocus eligible;
  std::once_flag slotsOnce;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> samplesBySlot;
};

CraftFocusHistory::Values::Values() : derived(std::make_unique<Derived>()) {}

CraftFocusHistory::Values::Values(const Values& other)
    : outcomes(other.outcomes),
      samples(other.samples),
      texts(other.texts),
      textIDs(other.textIDs),
      meetings(other.meetings),
      spilled(other.spilled),
      derived(std::make_unique<Derived>()) {}

CraftFocusHistory::Values::~Values() = default;

const CraftFocusHistory::Values& CraftFocusHistory::values() const {
  static const Values none;
  return values_ ? *values_ : none;
}

CraftFocusHistory::Values& CraftFocusHistory::changing() {
  if (!values_) {
    values_ = std::make_shared<Values>();
  } else if (values_.use_count() > 1) {
    values_ = std::make_shared<Values>(*values_);
  } else if (values_->derived->used.load(std::memory_order_relaxed)) {
    values_->derived = std::make_unique<Derived>();
  }
  return *values_;
}

CraftFocusHistory::EligibleFocus CraftFocusHistory::eligibleFocus() const {
  if (!values_) return {};
  Derived& derived = *values_->derived;
  std::call_once(derived.eligibleOnce, [&] {
    derived.used.store(true, std::memory_order_relaxed);
    const Values& v = *values_;
    // Week starts are numbered by text, so distinct numbers are distinct weeks.
    std::vector<bool> weekSeen(v.texts.size(), false);
    std::vector<std::int64_t> focused;
    for (const Outcome& outcome : v.outcomes) {
      if (!outcome.isEligible) continue;
      if (!weekSeen[outcome.weekStart]) {
        weekSeen[outcome.weekStart] = true;
        ++derived.eligible.weekCount;
      }
      focused.push_back(outcome.focusedMs);
    }
    if (!focused.empty()) derived.eligible.lowerMedianMs = lowerMedian(std::move(focused));
  });
  return derived.eligible;
}

const std::vector<std::uint32_t>& CraftFocusHistory::samplesInSlot(int weekday, TextID bucket) const {
  static const std::vector<std::uint32_t> none;
  if (!values_) return none;
  Derived& derived = *values_->derived;
  const auto slotNumber = [](int day, TextID text) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(day)) << 32) | text;
  };
  std::call_once(derived.slotsOnce, [&] {
    derived.used.store(true, std::memory_order_relaxed);
    const auto& samples = values_->samples;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      derived.samplesBySlot[slotNumber(samples[i].weekday, samples[i].bucket)].push_back(
          static_cast<std::uint32_t>(i));
    }
  });
  const auto found = derived.samplesBySlot.find(slotNumber(weekday, bucket));
  return found == derived.samplesBySlot.end() ? none : found->second;
}

}  // namespace orlune

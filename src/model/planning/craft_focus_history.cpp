#include "model/planning/craft_focus_history.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "database/sql/connection.h"
#include "model/day/focus_bucket.h"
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

// Every block, an upper bound of the runs: counted from the pages of the
// smallest index, without reading its rows.
constexpr std::string_view kFocusHistoryBlockCountSql = "SELECT count(*) FROM blocks";

constexpr std::string_view kFocusHistoryMeetingsSql =
    "SELECT day, start_ts FROM meeting_spans ORDER BY day, start_ts";

constexpr std::string_view kFocusHistoryRevisionsSql =
    "SELECT day, revision FROM block_focus_revisions WHERE day < ?";

constexpr std::string_view kFocusHistoryStoredRunsSql =
    "SELECT day, revision, cut_key, runs FROM block_focus_runs WHERE day < ?";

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
// day's blocks mostly lie next to each other.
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

void CraftFocusRunCache::clear() {
  std::lock_guard lock(mutex_);
  days_.clear();
  calendar_.reset();
}

std::size_t CraftFocusRunCache::dayCount() const {
  std::lock_guard lock(mutex_);
  return days_.size();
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
  CraftFocusHistory out;
  if (days.empty()) return out;

  FocusHistoryDayIndex dayIndex(days);
  db.forEach(kFocusHistoryMeetingsSql, {}, [&](const Row& row) {
    bool wrongType = false;
    const auto key = row.textViewIfText(0, wrongType);
    if (!key) return;
    if (const auto index = dayIndex.find(*key)) {
      days[*index].meetingStarts.push_back(row.int64IfInteger(1, wrongType).value_or(0));
    }
  });

  for (FocusHistoryDay& day : days) {
    day.keyText = out.intern(day.key);
    day.weekStartText = out.intern(day.weekStart);
    day.meetings = out.addMeetings(CraftMeetingStarts(std::move(day.meetingStarts)));
  }
  const auto bucketsByHour = focusHistoryBucketsByHour(out);

  // The runs the cache still holds for the revision each day has now.
  std::vector<const CraftFocusRunCache::Day*> cached(days.size(), nullptr);
  bool keepsRuns = false;
  std::string cutKey;
  if (cache) {
    if (!cache->calendar_ || !(*cache->calendar_ == calendar)) {
      cache->days_.clear();
      cache->calendar_ = calendar;
    }
    db.forEach(kFocusHistoryRevisionsSql, sqlArguments(targetWeekStart), [&](const Row& row) {
      bool wrongType = false;
      const auto key = row.textViewIfText(0, wrongType);
      const auto revision = row.int64IfInteger(1, wrongType);
      if (!key || !revision) return;
      if (const auto index = dayIndex.find(*key)) days[*index].revision = *revision;
    });
    for (std::size_t i = 0; i < days.size(); ++i) {
      if (!days[i].revision) continue;
      const auto found = cache->days_.find(days[i].key);
      if (found != cache->days_.end() && found->second.revision == *days[i].revision)
        cached[i] = &found->second;
    }
    keepsRuns = !db.inWriteTransaction();
    cutKey = CraftFocusRunStore::cutKey(calendar);
  }

  // Then the runs stored for the revision each day has now.
  std::deque<CraftFocusRunCache::Day> unkept;  // what this read may not keep
  const auto missing = [&] { return std::find(cached.begin(), cached.end(), nullptr) != cached.end(); };
  if (cache && missing()) {
    db.forEach(kFocusHistoryStoredRunsSql, sqlArguments(targetWeekStart), [&](const Row& row) {
      bool wrongType = false;
      const auto key = row.textViewIfText(0, wrongType);
      const auto revision = row.int64IfInteger(1, wrongType);
      const auto storedKey = row.textViewIfText(2, wrongType);
      if (!key || !revision || storedKey != cutKey) return;
      const auto index = dayIndex.find(*key);
      if (!index || cached[*index] || days[*index].revision != *revision) return;
      const auto bytes = row.blobViewIfBlob(3, wrongType);
      if (!bytes) return;
      auto runs = CraftFocusRunStore::decode(*bytes, *revision);
      if (!runs) return;  // cut again below
      if (keepsRuns) {
        CraftFocusRunCache::Day& kept = cache->days_[days[*index].key];
        kept = std::move(*runs);
        cached[*index] = &kept;
      } else {
        cached[*index] = &unkept.emplace_back(std::move(*runs));
      }
    });
  }

  // A day has at most as many runs as blocks.
  if (!missing()) {
    std::size_t runCount = 0;
    for (const auto* day : cached) runCount += day->runs.size();
    out.reserve(runCount);
  } else {
    const auto blockCount = db.queryInt64(kFocusHistoryBlockCountSql).value_or(0);
    out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(blockCount, 0)));
  }

  // The rest cut from each day's blocks, one day at a time.
  std::optional<CraftFocusRunCutter> cutter;
  const bool storesRuns = cache && !keepsRuns;  // inside a write transaction
  CraftFocusRunCache::Day fresh;
  for (std::size_t dayNumber = 0; dayNumber < days.size(); ++dayNumber) {
    const FocusHistoryDay& day = days[dayNumber];
    const CraftFocusRunCache::Day* runs = cached[dayNumber];
    if (!runs) {
      if (!cutter) cutter.emplace(calendar);
      cutter->cut(db, day.key, fresh);
      if (day.revision) {
        fresh.revision = *day.revision;
        if (storesRuns) CraftFocusRunStore::save(db, day.key, fresh, cutKey);
      }
      if (keepsRuns && day.revision) {
        CraftFocusRunCache::Day& kept = cache->days_[day.key];
        kept = std::move(fresh);
        fresh = {};
        runs = &kept;
      } else {
        runs = &fresh;
      }
    }
    for (const CraftFocusRunCache::Run& run : runs->runs) {
      const CraftFocusHistory::TextID bucket = run.hour >= 0 && run.hour < 24
                                                   ? bucketsByHour[static_cast<std::size_t>(run.hour)]
                                                   : out.intern(FocusBucket::forHour(run.hour));
      out.addRun(day.keyText, day.weekStartText, day.meetings, run.start, run.end, run.ms, run.weekday,
                 bucket, std::span(runs->types.data() + run.firstType, run.typeCount));
    }
  }

  // The cache holds only days some read still asks for.
  if (cache && cache->days_.size() > days.size()) {
    std::erase_if(cache->days_, [&](const auto& entry) { return !dayIndex.find(entry.first); });
  }
  return out;
}

CraftFocusHistory::TextID CraftFocusHistory::intern(std::string_view text) {
  if (const auto found = textIDs_.find(text); found != textIDs_.end()) return found->second;
  const auto id = static_cast<TextID>(texts_.size());
  texts_.emplace_back(text);
  textIDs_.emplace(std::string(text), id);
  return id;
}

CraftFocusHistory::TextID CraftFocusHistory::findText(std::string_view text) const {
  const auto found = textIDs_.find(text);
  return found == textIDs_.end() ? kNoText : found->second;
}

std::uint32_t CraftFocusHistory::addMeetings(CraftMeetingStarts meetings) {
  meetings_.push_back(std::move(meetings));
  return static_cast<std::uint32_t>(meetings_.size() - 1);
}

void CraftFocusHistory::reserve(std::size_t runs) {
  outcomes_.reserve(runs);
  samples_.reserve(runs);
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
  Outcome outcome;
  outcome.start = start;
  outcome.end = end;
  outcome.focusedMs = focusedMs;
  outcome.day = day;
  outcome.weekStart = weekStart;
  outcome.meetings = meetings;
  outcome.isFinalized = true;
  outcome.isRetained = true;
  outcome.isEligible = CraftPlanner::isEligibleFocusRun(true, true, focusedMs, end, meetings_[meetings]);
  outcomes_.push_back(outcome);

  Sample sample;
  sample.focusMs = focusedMs;
  sample.weekStart = weekStart;
  sample.bucket = bucket;
  sample.weekday = weekday;
  if (durations.size() == 1) {
    sample.type = static_cast<std::uint8_t>(durations.front().first);
    sample.typeMs = durations.front().second;
  } else if (durations.size() > 1) {
    sample.typeMs = static_cast<std::int64_t>(spilled_.size());
    spilled_.insert(spilled_.end(), durations.begin(), durations.end());
  }
  sample.typeCount = static_cast<std::uint8_t>(durations.size());
  samples_.push_back(sample);
}

void CraftFocusHistory::add(const CraftFocusOutcome& value) {
  Outcome outcome;
  outcome.start = value.start;
  outcome.end = value.end;
  outcome.focusedMs = value.focusedMs;
  outcome.day = intern(value.day);
  outcome.weekStart = intern(value.weekStart);
  // Runs of one day mostly follow each other with the same meetings.
  if (meetings_.empty() || !(meetings_.back() == value.meetingStarts)) addMeetings(value.meetingStarts);
  outcome.meetings = static_cast<std::uint32_t>(meetings_.size() - 1);
  outcome.isFinalized = value.isFinalized;
  outcome.isRetained = value.isRetained;
  outcome.isEligible = CraftPlanner::isEligibleFocusOutcome(value);
  outcomes_.push_back(outcome);
}

void CraftFocusHistory::setDurations(Sample& sample, const CraftWorkTypeDurations& durations) {
  sample.typeCount = static_cast<std::uint8_t>(durations.size());
  if (durations.size() == 1) {
    sample.type = static_cast<std::uint8_t>(durations.begin()->first);
    sample.typeMs = durations.begin()->second;
  } else if (durations.size() > 1) {
    sample.typeMs = static_cast<std::int64_t>(spilled_.size());
    spilled_.insert(spilled_.end(), durations.begin(), durations.end());
  }
}

void CraftFocusHistory::add(const CraftEvidenceSample& value) {
  Sample sample;
  sample.focusMs = value.focusMs;
  sample.weekStart = intern(value.weekStart);
  sample.bucket = intern(value.focusBucket);
  sample.weekday = value.weekday;
  setDurations(sample, value.focusTypeDurations);
  samples_.push_back(sample);
}

void CraftFocusHistory::append(const CraftFocusHistory& other) {
  if (other.empty()) return;
  for (std::size_t i = 0; i < other.outcomes_.size(); ++i) add(other.outcome(i));
  for (std::size_t i = 0; i < other.samples_.size(); ++i) add(other.sample(i));
}

CraftFocusOutcome CraftFocusHistory::outcome(std::size_t index) const {
  const Outcome& compact = outcomes_[index];
  return {texts_[compact.day], texts_[compact.weekStart], compact.start,      compact.end,
          compact.focusedMs,   compact.isFinalized,       compact.isRetained, meetings_[compact.meetings]};
}

CraftEvidenceSample CraftFocusHistory::sample(std::size_t index) const {
  const Sample& compact = samples_[index];
  CraftEvidenceSample out;
  out.weekStart = texts_[compact.weekStart];
  out.weekday = compact.weekday;
  out.focusBucket = texts_[compact.bucket];
  out.focusMs = compact.focusMs;
  forEachWorkType(compact, [&](WorkType type, std::int64_t ms) { out.focusTypeDurations.emplace(type, ms); });
  return out;
}

std::vector<CraftFocusOutcome> CraftFocusHistory::outcomes() const {
  std::vector<CraftFocusOutcome> out;
  out.reserve(outcomes_.size());
  for (std::size_t i = 0; i < outcomes_.size(); ++i) out.push_back(outcome(i));
  return out;
}

std::vector<CraftEvidenceSample> CraftFocusHistory::samples() const {
  std::vector<CraftEvidenceSample> out;
  out.reserve(samples_.size());
  for (std::size_t i = 0; i < samples_.size(); ++i) out.push_back(sample(i));
  return out;
}

bool CraftFocusHistory::operator==(const CraftFocusHistory& other) const {
  if (outcomes_.size() != other.outcomes_.size() || samples_.size() != other.samples_.size()) return false;
  for (std::size_t i = 0; i < outcomes_.size(); ++i) {
    if (!(outcome(i) == other.outcome(i))) return false;
  }
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    if (!(sample(i) == other.sample(i))) return false;
  }
  return true;
}

}  // namespace orlune

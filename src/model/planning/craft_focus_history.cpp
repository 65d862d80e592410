#include "model/planning/craft_focus_history.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "database/sql/connection.h"
#include "model/day/focus_bucket.h"
#include "model/day/focus_run.h"
#include "model/day/saturating_ms.h"
#include "model/planning/craft_learning_gate.h"
#include "model/planning/craft_queries.h"
#include "things/work_type.h"

namespace orlune {
namespace {

constexpr std::string_view kFocusHistoryDaysSql =
    "SELECT DISTINCT summary.day AS day FROM day_summaries AS summary WHERE summary.day < ? "
    "AND summary.tense = 'past' AND summary.signature = 'final' "
    "AND EXISTS (SELECT 1 FROM blocks WHERE blocks.day = summary.day) ORDER BY summary.day";

// The blocks of one day, from the narrow idx_blocks_focus_run index, which
// holds every column read here, instead of from the whole block rows.
constexpr std::string_view kFocusHistoryDayBlocksSql =
    "SELECT start_ts, end_ts, id, bundle_id, site_domain, work_type FROM blocks WHERE day = ? "
    "ORDER BY start_ts, end_ts";

// Every block, an upper bound of the runs: counted from the pages of the
// smallest index, without reading its rows.
constexpr std::string_view kFocusHistoryBlockCountSql = "SELECT count(*) FROM blocks";

constexpr std::string_view kFocusHistoryMeetingsSql =
    "SELECT day, start_ts FROM meeting_spans ORDER BY day, start_ts";

constexpr std::string_view kFocusHistoryRevisionsSql =
    "SELECT day, revision FROM block_focus_revisions WHERE day < ?";

constexpr int kFocusHistoryNoText = -1;

// What a focus run reads of one block; texts as interned numbers (equal
// numbers for equal texts).
struct FocusHistoryBlock {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t id = 0;
  std::int64_t durationMs = 0;
  int bundle = 0;
  int site = kFocusHistoryNoText;  // none for a missing or empty site
  int workType = kFocusHistoryNoText;
};

struct FocusHistoryDay {
  std::string key;
  std::string weekStart;
  std::vector<std::int64_t> meetingStarts;
  CraftFocusHistory::TextID keyText = 0;
  CraftFocusHistory::TextID weekStartText = 0;
  std::uint32_t meetings = 0;            // the history's one copy for all the day's runs
  std::optional<std::int64_t> revision;  // of the day's blocks, when the cache is used
};

struct FocusHistoryTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The last texts one column gave, most recent first.
using FocusHistoryRecentTexts = std::array<int, 4>;

class FocusHistoryTexts {
 public:
  int intern(std::string_view text) {
    if (const auto found = numbers_.find(text); found != numbers_.end()) return found->second;
    const int number = static_cast<int>(texts_.size());
    texts_.emplace_back(text);
    numbers_.emplace(std::string(text), number);
    return number;
  }
  // The same, first comparing with the few texts this column gave last
  // (blocks next to each other mostly come from a handful of applications
  // and sites), most recent first.
  int intern(std::string_view text, FocusHistoryRecentTexts& recent) {
    for (std::size_t i = 0; i < recent.size(); ++i) {
      const int number = recent[i];
      if (number == kFocusHistoryNoText) break;
      if (texts_[static_cast<std::size_t>(number)] == text) {
        for (std::size_t j = i; j > 0; --j) recent[j] = recent[j - 1];
        recent[0] = number;
        return number;
      }
    }
    const int number = intern(text);
    for (std::size_t j = recent.size() - 1; j > 0; --j) recent[j] = recent[j - 1];
    recent[0] = number;
    return number;
  }
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  std::unordered_map<std::string, int, FocusHistoryTextHash, std::equal_to<>> numbers_;
  std::vector<std::string> texts_;
};

std::int64_t focusHistoryInt64(const Row& row, int index, std::string_view column) {
  bool wrongType = false;
  if (const auto value = row.int64IfInteger(index, wrongType)) return *value;
  return row.int64(column);  // throws the decoding error of a missing or malformed value
}

std::string_view focusHistoryText(const Row& row, int index, std::string_view column, std::string& storage) {
  bool wrongType = false;
  if (const auto value = row.textViewIfText(index, wrongType)) return *value;
  storage = row.text(column);  // a value of another storage class reads as text or throws
  return storage;
}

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

struct FocusHistoryRun {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t ms = 0;
  int bundle = 0;
  int site = kFocusHistoryNoText;
  std::array<std::optional<std::int64_t>, kWorkTypeCount> durations{};
};

void addFocusHistoryWorkType(FocusHistoryRun& run, const FocusHistoryBlock& block,
                             const std::vector<std::optional<WorkType>>& workTypes) {
  if (block.workType == kFocusHistoryNoText) return;
  const auto type = workTypes[static_cast<std::size_t>(block.workType)];
  if (!type) return;
  auto& total = run.durations[static_cast<std::size_t>(*type)];
  total = saturatingAddMs(total.value_or(0), block.durationMs);
}

FocusHistoryRun openFocusHistoryRun(const FocusHistoryBlock& block,
                                    const std::vector<std::optional<WorkType>>& workTypes) {
  FocusHistoryRun run;
  run.start = block.start;
  run.end = block.end;
  run.ms = block.durationMs;
  run.bundle = block.bundle;
  run.site = block.site;
  addFocusHistoryWorkType(run, block, workTypes);
  return run;
}

// The bucket of each local hour, as the history's text numbers.
std::array<CraftFocusHistory::TextID, 24> focusHistoryBucketsByHour(CraftFocusHistory& out) {
  std::array<CraftFocusHistory::TextID, 24> buckets{};
  for (int hour = 0; hour < 24; ++hour)
    buckets[static_cast<std::size_t>(hour)] = out.intern(FocusBucket::forHour(hour));
  return buckets;
}

void sortFocusHistoryBlocks(std::vector<FocusHistoryBlock>& blocks) {
  const auto before = [](const FocusHistoryBlock& a, const FocusHistoryBlock& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.end != b.end) return a.end < b.end;
    return a.id < b.id;
  };
  // The index mostly hands the blocks over in this order already.
  if (!std::is_sorted(blocks.begin(), blocks.end(), before)) std::sort(blocks.begin(), blocks.end(), before);
}

// Calls onRun with each run of one day's sorted blocks, cut as
// FocusRun::runs cuts them: a block joins the open run when it has the
// run's application, does not name a site other than the run's (where both
// name one) and starts at most the allowed pause after the run's latest end.
template <class OnRun>
void walkFocusHistoryRuns(const std::vector<FocusHistoryBlock>& blocks,
                          const std::vector<std::optional<WorkType>>& workTypes, OnRun&& onRun) {
  if (blocks.empty()) return;
  FocusHistoryRun open = openFocusHistoryRun(blocks.front(), workTypes);
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    const FocusHistoryBlock& next = blocks[i];
    const bool siteChanges =
        open.site != kFocusHistoryNoText && next.site != kFocusHistoryNoText && open.site != next.site;
    const bool joins = next.bundle == open.bundle && !siteChanges &&
                       static_cast<__int128>(next.start) - open.end <= FocusRun::kMaxPauseMs;
    if (joins) {
      open.ms = saturatingAddMs(open.ms, next.durationMs);
      open.end = std::max(open.end, next.end);
      addFocusHistoryWorkType(open, next, workTypes);
    } else {
      onRun(open);
      open = openFocusHistoryRun(next, workTypes);
    }
  }
  onRun(open);
}

// The runs of one day's sorted blocks as the cache keeps them.
void keepFocusHistoryRuns(const std::vector<FocusHistoryBlock>& blocks,
                          const std::vector<std::optional<WorkType>>& workTypes, const Calendar& calendar,
                          std::vector<CraftFocusRunCache::Run>& runs,
                          std::vector<std::pair<WorkType, std::int64_t>>& types) {
  walkFocusHistoryRuns(blocks, workTypes, [&](const FocusHistoryRun& run) {
    const Calendar::Components local = calendar.components(run.start);
    CraftFocusRunCache::Run kept;
    kept.start = run.start;
    kept.end = run.end;
    kept.ms = run.ms;
    kept.weekday = local.weekday;
    kept.hour = local.hour;
    kept.firstType = static_cast<std::uint32_t>(types.size());
    for (std::size_t type = 0; type < kWorkTypeCount; ++type) {
      if (run.durations[type]) types.emplace_back(static_cast<WorkType>(type), *run.durations[type]);
    }
    kept.typeCount = static_cast<std::uint32_t>(types.size() - kept.firstType);
    runs.push_back(kept);
  });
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
  }

  // A day has at most as many runs as blocks.
  const bool allCached =
      std::all_of(cached.begin(), cached.end(), [](const auto* day) { return day != nullptr; });
  if (allCached) {
    std::size_t runCount = 0;
    for (const auto* day : cached) runCount += day->runs.size();
    out.reserve(runCount);
  } else {
    const auto blockCount = db.queryInt64(kFocusHistoryBlockCountSql).value_or(0);
    out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(blockCount, 0)));
  }

  // Each finalized day's blocks, one day at a time into one reused buffer.
  FocusHistoryTexts texts;
  std::vector<FocusHistoryBlock> dayBlocks;
  std::vector<std::optional<WorkType>> workTypes;  // by interned text, parsed once per distinct text
  std::string textStorage;
  FocusHistoryRecentTexts lastBundles;
  FocusHistoryRecentTexts lastSites;
  FocusHistoryRecentTexts lastWorkTypes;
  for (auto* recent : {&lastBundles, &lastSites, &lastWorkTypes}) recent->fill(kFocusHistoryNoText);
  CraftFocusRunCache::Day fresh;
  for (std::size_t dayNumber = 0; dayNumber < days.size(); ++dayNumber) {
    const FocusHistoryDay& day = days[dayNumber];
    const CraftFocusRunCache::Day* runs = cached[dayNumber];
    if (!runs) {
      dayBlocks.clear();
      db.forEach(kFocusHistoryDayBlocksSql, sqlArguments(day.key), [&](const Row& row) {
        bool wrongType = false;
        FocusHistoryBlock block;
        block.start = focusHistoryInt64(row, 0, "start_ts");
        block.end = focusHistoryInt64(row, 1, "end_ts");
        block.id = focusHistoryInt64(row, 2, "id");
        if (block.end > block.start && __builtin_sub_overflow(block.end, block.start, &block.durationMs)) {
          block.durationMs = INT64_MAX;
        }
        block.bundle = texts.intern(focusHistoryText(row, 3, "bundle_id", textStorage), lastBundles);
        if (const auto site = row.textViewIfText(4, wrongType); site && !site->empty()) {
          block.site = texts.intern(*site, lastSites);
        }
        if (const auto type = row.textViewIfText(5, wrongType))
          block.workType = texts.intern(*type, lastWorkTypes);
        dayBlocks.push_back(block);
      });
      while (workTypes.size() < texts.texts().size())
        workTypes.push_back(workTypeFromRawValue(texts.texts()[workTypes.size()]));
      sortFocusHistoryBlocks(dayBlocks);
      fresh.runs.clear();
      fresh.types.clear();
      keepFocusHistoryRuns(dayBlocks, workTypes, calendar, fresh.runs, fresh.types);
      if (keepsRuns && day.revision) {
        fresh.revision = *day.revision;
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

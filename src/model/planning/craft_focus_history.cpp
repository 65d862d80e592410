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
#include "model/things/work_type.h"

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
  std::uint32_t meetings = 0;  // the history's one copy for all the day's runs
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

void emitFocusHistoryRun(const FocusHistoryRun& run, const FocusHistoryDay& day, const Calendar& calendar,
                         const std::array<CraftFocusHistory::TextID, 24>& bucketsByHour,
                         CraftFocusHistory& out) {
  const Calendar::Components local = calendar.components(run.start);
  const CraftFocusHistory::TextID bucket = local.hour >= 0 && local.hour < 24
                                               ? bucketsByHour[static_cast<std::size_t>(local.hour)]
                                               : out.intern(FocusBucket::forHour(local.hour));
  out.addRun(day.keyText, day.weekStartText, day.meetings, run.start, run.end, run.ms, local.weekday, bucket,
             run.durations);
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

}  // namespace

CraftFocusHistory CraftFocusHistory::read(Connection& db, std::string_view targetWeekStart,
                                          const Calendar& calendar) {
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

  // A day has at most as many runs as blocks.
  const auto blockCount = db.queryInt64(kFocusHistoryBlockCountSql).value_or(0);
  out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(blockCount, 0)));

  // Each finalized day's blocks, one day at a time into one reused buffer.
  FocusHistoryTexts texts;
  std::vector<FocusHistoryBlock> dayBlocks;
  std::vector<std::optional<WorkType>> workTypes;  // by interned text, parsed once per distinct text
  std::string textStorage;
  FocusHistoryRecentTexts lastBundles;
  FocusHistoryRecentTexts lastSites;
  FocusHistoryRecentTexts lastWorkTypes;
  for (auto* recent : {&lastBundles, &lastSites, &lastWorkTypes}) recent->fill(kFocusHistoryNoText);
  for (const FocusHistoryDay& day : days) {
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
    walkFocusHistoryRuns(dayBlocks, workTypes, [&](const FocusHistoryRun& run) {
      emitFocusHistoryRun(run, day, calendar, bucketsByHour, out);
    });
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
  std::size_t count = 0;
  for (const auto& ms : durations) count += ms ? 1 : 0;
  if (count == 1) {
    for (std::size_t type = 0; type < kWorkTypeCount; ++type) {
      if (!durations[type]) continue;
      sample.type = static_cast<std::uint8_t>(type);
      sample.typeMs = *durations[type];
    }
  } else if (count > 1) {
    sample.typeMs = static_cast<std::int64_t>(spilled_.size());
    for (std::size_t type = 0; type < kWorkTypeCount; ++type) {
      if (durations[type]) spilled_.emplace_back(static_cast<WorkType>(type), *durations[type]);
    }
  }
  sample.typeCount = static_cast<std::uint8_t>(count);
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

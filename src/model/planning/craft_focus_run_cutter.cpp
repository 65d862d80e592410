#include "model/planning/craft_focus_run_cutter.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/sql/connection.h"
#include "model/day/focus_run.h"
#include "model/day/saturating_ms.h"
#include "things/work_type.h"

namespace orlune {
// The cutter's working state is made of these, so they are not file-local.
namespace craft_focus_run_cutter_detail {

// The blocks of one day, from the narrow idx_blocks_focus_run index, which
// holds every column read here, instead of from the whole block rows.
constexpr std::string_view kFocusRunCutterDayBlocksSql =
    "SELECT start_ts, end_ts, id, bundle_id, site_domain, work_type FROM blocks WHERE day = ? "
    "ORDER BY start_ts, end_ts";

constexpr int kFocusRunCutterNoText = -1;

// What a focus run reads of one block; texts as interned numbers (equal
// numbers for equal texts).
struct FocusRunCutterBlock {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t id = 0;
  std::int64_t durationMs = 0;
  int bundle = 0;
  int site = kFocusRunCutterNoText;  // none for a missing or empty site
  int workType = kFocusRunCutterNoText;
};

struct FocusRunCutterTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The last texts one column gave, most recent first.
using FocusRunCutterRecentTexts = std::array<int, 4>;

class FocusRunCutterTexts {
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
  int intern(std::string_view text, FocusRunCutterRecentTexts& recent) {
    for (std::size_t i = 0; i < recent.size(); ++i) {
      const int number = recent[i];
      if (number == kFocusRunCutterNoText) break;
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
  std::unordered_map<std::string, int, FocusRunCutterTextHash, std::equal_to<>> numbers_;
  std::vector<std::string> texts_;
};

}  // namespace craft_focus_run_cutter_detail

namespace {

using namespace craft_focus_run_cutter_detail;

std::int64_t focusRunCutterInt64(const Row& row, int index, std::string_view column) {
  bool wrongType = false;
  if (const auto value = row.int64IfInteger(index, wrongType)) return *value;
  return row.int64(column);  // throws the decoding error of a missing or malformed value
}

std::string_view focusRunCutterText(const Row& row, int index, std::string_view column,
                                    std::string& storage) {
  bool wrongType = false;
  if (const auto value = row.textViewIfText(index, wrongType)) return *value;
  storage = row.text(column);  // a value of another storage class reads as text or throws
  return storage;
}

struct FocusRunCutterRun {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t ms = 0;
  int bundle = 0;
  int site = kFocusRunCutterNoText;
  std::array<std::optional<std::int64_t>, kWorkTypeCount> durations{};
};

void addFocusRunCutterWorkType(FocusRunCutterRun& run, const FocusRunCutterBlock& block,
                               const std::vector<std::optional<WorkType>>& workTypes) {
  if (block.workType == kFocusRunCutterNoText) return;
  const auto type = workTypes[static_cast<std::size_t>(block.workType)];
  if (!type) return;
  auto& total = run.durations[static_cast<std::size_t>(*type)];
  total = saturatingAddMs(total.value_or(0), block.durationMs);
}

FocusRunCutterRun openFocusRunCutterRun(const FocusRunCutterBlock& block,
                                        const std::vector<std::optional<WorkType>>& workTypes) {
  FocusRunCutterRun run;
  run.start = block.start;
  run.end = block.end;
  run.ms = block.durationMs;
  run.bundle = block.bundle;
  run.site = block.site;
  addFocusRunCutterWorkType(run, block, workTypes);
  return run;
}

void sortFocusRunCutterBlocks(std::vector<FocusRunCutterBlock>& blocks) {
  const auto before = [](const FocusRunCutterBlock& a, const FocusRunCutterBlock& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.end != b.end) return a.end < b.end;
    return a.id < b.id;
  };
  // The index mostly hands the blocks over in this order already.
  if (!std::is_sorted(blocks.begin(), blocks.end(), before)) std::sort(blocks.begin(), blocks.end(), before);
}

// Calls onRun with each run of one day's sorted blocks.
template <class OnRun>
void walkFocusRunCutterRuns(const std::vector<FocusRunCutterBlock>& blocks,
                            const std::vector<std::optional<WorkType>>& workTypes, OnRun&& onRun) {
  if (blocks.empty()) return;
  FocusRunCutterRun open = openFocusRunCutterRun(blocks.front(), workTypes);
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    const FocusRunCutterBlock& next = blocks[i];
    const bool siteChanges =
        open.site != kFocusRunCutterNoText && next.site != kFocusRunCutterNoText && open.site != next.site;
    const bool joins = next.bundle == open.bundle && !siteChanges &&
                       static_cast<__int128>(next.start) - open.end <= FocusRun::kMaxPauseMs;
    if (joins) {
      open.ms = saturatingAddMs(open.ms, next.durationMs);
      open.end = std::max(open.end, next.end);
      addFocusRunCutterWorkType(open, next, workTypes);
    } else {
      onRun(open);
      open = openFocusRunCutterRun(next, workTypes);
    }
  }
  onRun(open);
}

}  // namespace

struct CraftFocusRunCutter::State {
  explicit State(Calendar c) : calendar(std::move(c)) {
    for (auto* recent : {&lastBundles, &lastSites, &lastWorkTypes})
      recent->fill(craft_focus_run_cutter_detail::kFocusRunCutterNoText);
  }
  Calendar calendar;
  craft_focus_run_cutter_detail::FocusRunCutterTexts texts;
  std::vector<craft_focus_run_cutter_detail::FocusRunCutterBlock> dayBlocks;
  std::vector<std::optional<WorkType>> workTypes;  // by interned text, parsed once per distinct text
  std::string textStorage;
  craft_focus_run_cutter_detail::FocusRunCutterRecentTexts lastBundles{};
  craft_focus_run_cutter_detail::FocusRunCutterRecentTexts lastSites{};
  craft_focus_run_cutter_detail::FocusRunCutterRecentTexts lastWorkTypes{};
};

CraftFocusRunCutter::CraftFocusRunCutter(Calendar calendar)
    : state_(std::make_unique<State>(std::move(calendar))) {}

CraftFocusRunCutter::~CraftFocusRunCutter() = default;

void CraftFocusRunCutter::cut(Connection& db, std::string_view day, CraftFocusDayRuns& out) {
  using craft_focus_run_cutter_detail::FocusRunCutterBlock;
  State& s = *state_;
  s.dayBlocks.clear();
  db.forEach(kFocusRunCutterDayBlocksSql, sqlArguments(day), [&](const Row& row) {
    bool wrongType = false;
    FocusRunCutterBlock block;
    block.start = focusRunCutterInt64(row, 0, "start_ts");
    block.end = focusRunCutterInt64(row, 1, "end_ts");
    block.id = focusRunCutterInt64(row, 2, "id");
    if (block.end > block.start && __builtin_sub_overflow(block.end, block.start, &block.durationMs)) {
      block.durationMs = INT64_MAX;
    }
    block.bundle = s.texts.intern(focusRunCutterText(row, 3, "bundle_id", s.textStorage), s.lastBundles);
    if (const auto site = row.textViewIfText(4, wrongType); site && !site->empty()) {
      block.site = s.texts.intern(*site, s.lastSites);
    }
    if (const auto type = row.textViewIfText(5, wrongType))
      block.workType = s.texts.intern(*type, s.lastWorkTypes);
    s.dayBlocks.push_back(block);
  });
  while (s.workTypes.size() < s.texts.texts().size())
    s.workTypes.push_back(workTypeFromRawValue(s.texts.texts()[s.workTypes.size()]));
  sortFocusRunCutterBlocks(s.dayBlocks);

  out.runs.clear();
  out.types.clear();
  walkFocusRunCutterRuns(s.dayBlocks, s.workTypes, [&](const FocusRunCutterRun& run) {
    const Calendar::Components local = s.calendar.components(run.start);
    CraftFocusDayRuns::Run kept;
    kept.start = run.start;
    kept.end = run.end;
    kept.ms = run.ms;
    kept.weekday = local.weekday;
    kept.hour = local.hour;
    kept.firstType = static_cast<std::uint32_t>(out.types.size());
    for (std::size_t type = 0; type < kWorkTypeCount; ++type) {
      if (run.durations[type]) out.types.emplace_back(static_cast<WorkType>(type), *run.durations[type]);
    }
    kept.typeCount = static_cast<std::uint32_t>(out.types.size() - kept.firstType);
    out.runs.push_back(kept);
  });
}

}  // namespace orlune

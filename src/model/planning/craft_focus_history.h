#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "model/planning/craft_focus_day_runs.h"
#include "model/planning/craft_history.h"
#include "things/work_type.h"

namespace orlune {

class Connection;
class CraftFocusHistory;

class CraftFocusHistory;

// The focus history a database last gave (see DatabaseQueue::derivedState),
// with what it was read from: the finalized days, their block focus
// revisions (block_focus_revisions) and meeting starts, and the calendar. A
// read whose days, revisions, meetings and calendar are the same takes it as
// it is. What a write transaction reads is never kept, since it may yet roll
// back. Safe from any thread.
class CraftFocusRunCache {
 public:
  CraftFocusRunCache();
  ~CraftFocusRunCache();
  void clear();
  bool holdsHistory() const;

 private:
  friend class CraftFocusHistory;
  struct Kept;

  mutable std::mutex mutex_;
  std::unique_ptr<Kept> kept_;
};

// The focus evidence of the planner: past focus runs, each as an outcome
// (the learning gate's evidence) and as a sample (the evidence by weekday and
// time-of-day bucket). Kept compact, as a year holds hundreds of thousands of
// runs: the texts runs repeat (day keys, week starts, bucket keys) are kept
// once and named by number, so equal numbers mean equal texts, and the
// meetings of a day are shared by its runs. Whether an outcome counts for the
// gate is decided once, when it is added. Reads back, through outcomes() and
// samples(), exactly as the values it was given; two histories are equal
// when those are.
//
// Copies share their values until one of them changes (copy on write), and
// what the planner derives from all of them (the gate's figures, the samples
// grouped by weekday and bucket) is worked out once for the values shared.
// A history may be read from several threads while none changes it.
class CraftFocusHistory {
 public:
  using TextID = std::uint32_t;
  static constexpr TextID kNoText = UINT32_MAX;

  struct Outcome {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t focusedMs = 0;
    TextID day = 0;
    TextID weekStart = 0;
    std::uint32_t meetings = 0;  // index of the meeting starts
    bool isFinalized = false;
    bool isRetained = false;
    bool isEligible = false;  // CraftPlanner::isEligibleFocusOutcome
  };

  struct Sample {
    std::int64_t focusMs = 0;
    // With one work type its time; with two or more the index of the first
    // in the spilled durations (the rest follow, types ascending).
    std::int64_t typeMs = 0;
    TextID weekStart = 0;
    TextID bucket = 0;
    int weekday = 1;
    std::uint8_t typeCount = 0;
    std::uint8_t type = 0;  // the one work type, when there is one
  };

  CraftFocusHistory() = default;

  void add(const CraftFocusOutcome& outcome);
  void add(const CraftEvidenceSample& sample);
  // Every outcome and sample of other after this history's own.
  void append(const CraftFocusHistory& other);

  bool empty() const { return values().outcomes.empty() && values().samples.empty(); }
  const std::vector<Outcome>& compactOutcomes() const { return values().outcomes; }
  const std::vector<Sample>& compactSamples() const { return values().samples; }
  // The number of a text, or kNoText when no value holds it.
  TextID findText(std::string_view text) const;
  const std::string& text(TextID id) const { return values().texts[id]; }
  std::size_t textCount() const { return values().texts.size(); }

  // What the learning gate reads of the outcomes: the number of distinct
  // week starts among those that count, and the lower median of their
  // focused time (0 when none counts).
  struct EligibleFocus {
    std::int64_t weekCount = 0;
    std::int64_t lowerMedianMs = 0;
  };
  EligibleFocus eligibleFocus() const;
  // The indices of the samples of the weekday and bucket text, in order
  // (empty when none).
  const std::vector<std::uint32_t>& samplesInSlot(int weekday, TextID bucket) const;

  // Calls fn(type, ms) for each work type of the sample, types ascending.
  template <class Fn>
  void forEachWorkType(const Sample& sample, Fn&& fn) const {
    if (sample.typeCount == 1) {
      fn(static_cast<WorkType>(sample.type), sample.typeMs);
    } else if (sample.typeCount > 1) {
      const auto first = static_cast<std::size_t>(sample.typeMs);
      const auto& spilled = values().spilled;
      for (std::size_t i = first; i < first + sample.typeCount; ++i) fn(spilled[i].first, spilled[i].second);
    }
  }

  // The values as given, in the order they were added.
  std::vector<CraftFocusOutcome> outcomes() const;
  std::vector<CraftEvidenceSample> samples() const;
  CraftFocusOutcome outcome(std::size_t index) const;
  CraftEvidenceSample sample(std::size_t index) const;

  bool operator==(const CraftFocusHistory& other) const;

  // Every focus run of every finalized past day (a "past" day summary
  // signed "final", before the target week) that still has its blocks, days
  // ascending and runs in order within a day, each carrying the day's
  // meeting starts and attributed to the weekday and time-of-day bucket of
  // its start in the calendar. Runs are cut exactly as FocusRun::runs cuts
  // the day's blocks (CraftFocusRunCutter). Runs inside the caller's read;
  // throws the database error.
  static CraftFocusHistory read(Connection& db, std::string_view targetWeekStart, const Calendar& calendar);
  // The same, taking each day's runs from the cache, else from the runs
  // stored in the database (CraftFocusRunStore), while they are current, and
  // cutting the rest. What it cuts or reads from the store is kept in the
  // cache; inside a write transaction what it cuts is stored instead.
  static CraftFocusHistory read(Connection& db, std::string_view targetWeekStart, const Calendar& calendar,
                                CraftFocusRunCache& cache);

  // For the read: texts, meetings and runs added without a value made first.
  TextID intern(std::string_view text);
  std::uint32_t addMeetings(CraftMeetingStarts meetings);
  void addRun(TextID day, TextID weekStart, std::uint32_t meetings, std::int64_t start, std::int64_t end,
              std::int64_t focusedMs, int weekday, TextID bucket,
              const std::array<std::optional<std::int64_t>, kWorkTypeCount>& durations);
  void addRun(TextID day, TextID weekStart, std::uint32_t meetings, std::int64_t start, std::int64_t end,
              std::int64_t focusedMs, int weekday, TextID bucket,
              std::span<const std::pair<WorkType, std::int64_t>> durations);
  void reserve(std::size_t runs);

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct Derived;
  // The values, shared by copies.
  struct Values {
    Values();
    Values(const Values& other);  // the values only; the derived figures are worked out anew
    Values& operator=(const Values&) = delete;
    ~Values();
    std::vector<Outcome> outcomes;
    std::vector<Sample> samples;
    std::vector<std::string> texts;
    std::unordered_map<std::string, TextID, TextHash, std::equal_to<>> textIDs;
    std::vector<CraftMeetingStarts> meetings;
    std::vector<std::pair<WorkType, std::int64_t>> spilled;
    std::unique_ptr<Derived> derived;
  };

  const Values& values() const;
  // The values for a change: this history's own, the derived figures dropped.
  Values& changing();
  void setDurations(Sample& sample, const CraftWorkTypeDurations& durations);
  static CraftFocusHistory readRuns(Connection& db, std::string_view targetWeekStart,
                                    const Calendar& calendar, CraftFocusRunCache* cache);

  std::shared_ptr<Values> values_;
};

}  // namespace orlune

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/day/day_facts.h"
#include "model/day/day_snapshot.h"
#include "things/category.h"
#include "model/today/today_narration.h"
#include "model/today/today_pick_back_up.h"
#include "model/today/today_rest_of_day.h"

namespace orlune {

class Calendar;

// Everything the Today panel shows for one instant of the current day: the
// header figures, the narration decision, the work rows, the item to pick
// back up, the rest-of-day line, a trace of the decisions and the narration
// memory for the next build.
struct TodayPanelModel {
  struct Header {
    std::int64_t activeMs = 0;
    int meetingCount = 0;
    std::optional<DayFacts::Stretch> longestStretch;  // only when long enough to show
    bool operator==(const Header&) const = default;
  };

  struct CategoryDuration {
    Category category = Category::other;
    std::int64_t ms = 0;
    bool operator==(const CategoryDuration&) const = default;
  };

  // What one row is about, one case per kind of work key.
  struct RowSubject {
    enum class Case : std::uint8_t { stream, item, meeting, meetings, personal };
    Case kind = Case::stream;
    std::int64_t id = 0;                               // stream: the stream id; item: the thing id
    std::vector<TodayNarration::ToolDuration> tools;   // stream: at most 2
    std::optional<std::string> title;                  // item
    std::optional<TodayNarration::ToolDuration> tool;  // item
    std::optional<DaySnapshot::Meeting> meeting;       // meeting: the one; meetings: the longest
    int count = 0;                                     // meetings
    std::vector<CategoryDuration> categories;          // personal: at most 2
    bool operator==(const RowSubject&) const = default;
  };

  struct Row {
    RowSubject subject;
    std::int64_t ms = 0;
    bool operator==(const Row&) const = default;
  };

  struct EverythingElse {
    int subjectCount = 0;  // work keys with time today not shown as rows
    std::int64_t ms = 0;   // the active time not covered by the rows
    bool operator==(const EverythingElse&) const = default;
  };

  struct Work {
    std::int64_t activeMs = 0;
    std::vector<Row> rows;  // at most 3, largest first
    std::optional<EverythingElse> everythingElse;
    bool operator==(const Work&) const = default;
  };

  struct Trace {
    TodayNarration::Trace narration;
    std::vector<TodayPickBackUp::Rejection> pickBackUpRejections;
    bool operator==(const Trace&) const = default;
  };

  std::int64_t now = 0;
  Header header;
  TodayNarration::Result narration;
  int narrationEpoch = 0;  // boundaries of the day that already ended
  std::vector<TodayNarration::Candidate> narrationAlternatives;
  std::optional<Work> work;
  std::optional<TodayPickBackUp> pickBackUp;
  TodayRestOfDay rest;
  Trace trace;
  std::optional<TodayNarration::Memory> memory;

  bool operator==(const TodayPanelModel&) const = default;

  // The model of today's snapshot at its now. Pure; never fails.
  static TodayPanelModel build(const DaySnapshot& snapshot, const Calendar& calendar,
                               const TodayRestOfDay& rest,
                               const std::optional<TodayNarration::Memory>& memory);

  // The rows of the day's largest work keys (everything else never is one),
  // and the remainder line.
  static Work workRows(const DaySnapshot& snapshot, const DayFacts& facts, std::int64_t activeMs,
                       const std::map<DayFacts::WorkKey, std::int64_t>& byKey, int limit);

  static RowSubject rowSubject(const DayFacts::WorkKey& key, const DaySnapshot& snapshot,
                               const DayFacts& facts);

  // Tool totals of (segment, duration) pairs, ordered as the narration orders tools.
  static std::vector<TodayNarration::ToolDuration> toolTotals(
      const std::vector<std::pair<const DaySnapshot::Segment*, std::int64_t>>& segments);
};

// The narration memory the panel keeps between builds, for one day.
struct TodayPanelNarrationMemory {
  std::optional<TodayNarration::Memory> memory;
  std::optional<std::string> day;
  bool operator==(const TodayPanelNarrationMemory&) const = default;

  // Forgets the memory when the snapshot's day is another one.
  void enterDay(const std::string& snapshotDay) {
    if (!day || *day != snapshotDay) {
      memory.reset();
      day = snapshotDay;
    }
  }
};

}  // namespace orlune

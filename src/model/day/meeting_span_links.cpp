#include "model/day/meeting_span_links.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "database/sql/connection.h"
#include "database/sql/row.h"

namespace orlune {

namespace detail {

// The active, timed events, laid out to find the events overlapping an
// interval without scanning them all: events lasting at most a day sorted by
// start (one that overlaps [S, E) starts after S minus a day), longer ones
// in a short list of their own.
class MeetingLinkEventIndex {
 public:
  struct Event {
    std::int64_t id = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
  };

  explicit MeetingLinkEventIndex(Connection& connection) {
    connection.forEach(
        "SELECT id, start_ts, end_ts FROM events WHERE is_all_day = 0 AND deletion_state = 'active' "
        "ORDER BY start_ts, id",
        {}, [&](const Row& row) {
          const auto id = row.optionalInt64("id");
          const auto start = row.optionalInt64("start_ts");
          const auto end = row.optionalInt64("end_ts");
          if (!id || !start || !end) return;
          const Event event{*id, *start, *end};
          if (static_cast<__int128>(event.end) - event.start <= kDayMs) {
            dayLong_.push_back(event);
          } else {
            longer_.push_back(event);
          }
        });
  }

  // The best event for [start, end), or none.
  std::optional<std::int64_t> best(std::int64_t start, std::int64_t end) const {
    const Event* chosen = nullptr;
    __int128 chosenOverlap = 0;
    auto consider = [&](const Event& event) {
      if (!(event.start < end && event.end > start)) return;
      const __int128 overlap = static_cast<__int128>(std::min(event.end, end)) -
                               static_cast<__int128>(std::max(event.start, start));
      if (chosen == nullptr || overlap > chosenOverlap ||
          (overlap == chosenOverlap &&
           (event.start < chosen->start || (event.start == chosen->start && event.id < chosen->id)))) {
        chosen = &event;
        chosenOverlap = overlap;
      }
    };
    const __int128 earliest = static_cast<__int128>(start) - kDayMs;
    const std::int64_t after = earliest < std::numeric_limits<std::int64_t>::min()
                                   ? std::numeric_limits<std::int64_t>::min()
                                   : static_cast<std::int64_t>(earliest);
    auto it = std::upper_bound(dayLong_.begin(), dayLong_.end(), after,
                               [](std::int64_t value, const Event& event) { return value < event.start; });
    for (; it != dayLong_.end() && it->start < end; ++it) consider(*it);
    for (const Event& event : longer_) consider(event);
    if (chosen == nullptr) return std::nullopt;
    return chosen->id;
  }

 private:
  static constexpr std::int64_t kDayMs = 86'400'000;
  std::vector<Event> dayLong_;  // by start, then id
  std::vector<Event> longer_;
};

}  // namespace detail

namespace {

struct StoredMeetingSpanLink {
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<std::int64_t> eventID;
};

}  // namespace

std::vector<MillisecondInterval> linkMeetingSpansToEvents(Connection& connection) {
  std::vector<StoredMeetingSpanLink> spans;
  connection.forEach("SELECT id, start_ts, end_ts, event_id\nFROM meeting_spans\nORDER BY start_ts, id", {},
                     [&](const Row& row) {
                       const auto id = row.optionalInt64("id");
                       const auto start = row.optionalInt64("start_ts");
                       const auto end = row.optionalInt64("end_ts");
                       if (!id || !start || !end) return;
                       spans.push_back({*id, *start, *end, row.optionalInt64("event_id")});
                     });
  std::vector<MillisecondInterval> changed;
  if (spans.empty()) return changed;

  const detail::MeetingLinkEventIndex events(connection);
  for (const StoredMeetingSpanLink& span : spans) {
    const std::optional<std::int64_t> best = events.best(span.start, span.end);
    if (best == span.eventID) continue;
    connection.run("UPDATE meeting_spans SET event_id = ? WHERE id = ?", sqlArguments(best, span.id));
    changed.push_back(MillisecondInterval{span.start, std::max(span.start, span.end)});
  }
  return changed;
}

std::vector<MillisecondInterval> DayMeetingSpanLinker::linkMeetingSpansToEvents(Connection& connection) {
  return orlune::linkMeetingSpansToEvents(connection);
}

}  // namespace orlune

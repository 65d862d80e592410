#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "database/records/block.h"
#include "database/records/unobserved_cause.h"
#include "model/day/day_coverage.h"
#include "model/streams/stream_stretches.h"
#include "ui/history/day/history_meeting.h"

namespace orlune {

// The start, end or live marker of a day's chronology.
struct HistoryActivityThreadEndpoint {
  enum class Kind { start, end, live };

  Kind kind = Kind::start;
  std::int64_t timestamp = 0;  // the chronology start, or the latest block end

  bool operator==(const HistoryActivityThreadEndpoint&) const = default;

  // "endpoint:start:<t>", "endpoint:end:<t>"; "endpoint:live" whatever the
  // instant, so the live marker keeps its identity while the day grows.
  std::string id() const;
};

std::string_view rawValue(HistoryActivityThreadEndpoint::Kind kind);
std::optional<HistoryActivityThreadEndpoint::Kind> historyEndpointKindFromRaw(std::string_view raw);

// One note of the chronology: what happened outside the shown stretches and
// meetings, or a day-level remark. A note without start or end speaks of
// the whole day.
struct HistoryActivityThreadAnnotation {
  // notSaved: today's note, in place of the live marker, while what is
  // recorded cannot be saved.
  enum class Kind { summary, noConnectedItems, coverageUnavailable, notSaved };

  Kind kind = Kind::summary;
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> end;
  std::optional<std::int64_t> durationMs;
  std::string text;                // the lines shown, one per line
  std::string accessibilityLabel;  // the lines spoken
  std::string source;              // what the note was made from

  bool operator==(const HistoryActivityThreadAnnotation&) const = default;

  // "annotation:<kind>:<start or day>:<source>".
  std::string id() const;
};

std::string_view rawValue(HistoryActivityThreadAnnotation::Kind kind);
std::optional<HistoryActivityThreadAnnotation::Kind> historyAnnotationKindFromRaw(std::string_view raw);

// One entry of the thread. Stretches and meetings are shared with the day
// presentation that holds them; equality compares their values.
class HistoryActivityThreadItem {
 public:
  using Stretch = std::shared_ptr<const StreamStretch>;
  using Meeting = std::shared_ptr<const HistoryMeeting>;

  static HistoryActivityThreadItem endpoint(HistoryActivityThreadEndpoint endpoint) {
    return HistoryActivityThreadItem(std::move(endpoint));
  }
  static HistoryActivityThreadItem stream(Stretch stretch) {
    return HistoryActivityThreadItem(std::move(stretch));
  }
  static HistoryActivityThreadItem meeting(Meeting meeting) {
    return HistoryActivityThreadItem(std::move(meeting));
  }
  static HistoryActivityThreadItem annotation(HistoryActivityThreadAnnotation annotation) {
    return HistoryActivityThreadItem(std::move(annotation));
  }

  const HistoryActivityThreadEndpoint* asEndpoint() const {
    return std::get_if<HistoryActivityThreadEndpoint>(&value_);
  }
  const StreamStretch* asStream() const {
    const auto* p = std::get_if<Stretch>(&value_);
    return p ? p->get() : nullptr;
  }
  const HistoryMeeting* asMeeting() const {
    const auto* p = std::get_if<Meeting>(&value_);
    return p ? p->get() : nullptr;
  }
  const HistoryActivityThreadAnnotation* asAnnotation() const {
    return std::get_if<HistoryActivityThreadAnnotation>(&value_);
  }

  // The endpoint's, "stream:<streamID>:<start>", "meeting:<start>" or the
  // annotation's identity.
  std::string id() const;

  // (time, rank, identity): items are in display order when their keys are
  // ascending. Rank: start −1, stream and meeting 1, annotation 2 (time of
  // an undated one: the smallest instant), end 3, live 4.
  using SortKey = std::tuple<std::int64_t, int, std::string>;
  SortKey sortKey() const;

  bool operator==(const HistoryActivityThreadItem& other) const;

 private:
  using Value =
      std::variant<HistoryActivityThreadEndpoint, Stretch, Meeting, HistoryActivityThreadAnnotation>;
  explicit HistoryActivityThreadItem(Value value) : value_(std::move(value)) {}
  Value value_;
};

// The chronology of one recorded day as the day page draws it.
struct HistoryActivityThread {
  enum class Mode { connected, noConnected };

  Mode mode = Mode::connected;
  DayCoverage::Interval chronology;  // earliest block start to latest block end
  std::vector<HistoryActivityThreadItem> items;

  bool operator==(const HistoryActivityThread&) const = default;

  // A past day without any stretch or meeting: the page stretches its
  // chronology to the bottom.
  bool isFinishedWithoutConnectedItems() const;
};

// The day's chronology, or nothing when the day has no block.
struct HistoryActivityThreadPresentation {
  std::optional<HistoryActivityThread> thread;  // none: no data

  bool operator==(const HistoryActivityThreadPresentation&) const = default;
  bool hasData() const { return thread.has_value(); }
};

// "stored:<id>" for a stored block; "live:<start>:<bundleID>" for the open
// block (id 0), so the two never share an identity.
std::string historyBlockThreadIdentity(const Block& block);

// A block's identity without its text: equal exactly when the blocks'
// historyBlockThreadIdentity texts are (a stored block's id; the open
// block's start and bundle, viewing the block's own text). For the sets a
// chronology builds over every block of the day, where the texts were made
// and hashed for each block on every build.
struct HistoryBlockThreadKey {
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::string_view bundleID;

  static HistoryBlockThreadKey of(const Block& block) {
    if (block.id != 0) return {block.id, 0, {}};
    return {0, block.start, block.bundleID};
  }
  bool operator==(const HistoryBlockThreadKey&) const = default;
  struct Hash {
    std::size_t operator()(const HistoryBlockThreadKey& key) const {
      if (key.id != 0) return std::hash<std::int64_t>{}(key.id);
      return std::hash<std::int64_t>{}(key.start) * 31 + std::hash<std::string_view>{}(key.bundleID);
    }
  };
};

// The stretch's identity inside a group key: "<streamID>:<start>".
std::string historyStretchThreadKey(const StreamStretch& stretch);

// Time when recording did not observe, inside the chronology.
struct HistoryUnobservedInterval {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<UnobservedCause> cause;
  bool operator==(const HistoryUnobservedInterval&) const = default;
};

// The kind of a gap line, by raw value. `unseen`: the desktop could not tell
// what was in front.
enum class HistoryUnobservedSummaryKind {
  sleep = 0,
  lock = 1,
  pause = 2,
  notRunning = 3,
  unknown = 4,
  unseen = 5,
  notSaved = 6,
};

inline constexpr HistoryUnobservedSummaryKind kHistoryUnobservedSummaryKinds[] = {
    HistoryUnobservedSummaryKind::sleep,    HistoryUnobservedSummaryKind::lock,
    HistoryUnobservedSummaryKind::pause,    HistoryUnobservedSummaryKind::notRunning,
    HistoryUnobservedSummaryKind::notSaved, HistoryUnobservedSummaryKind::unknown,
    HistoryUnobservedSummaryKind::unseen};

std::optional<HistoryUnobservedSummaryKind> historyUnobservedSummaryKindFromRaw(std::int64_t raw);
// quit and crash: notRunning; unsaved: notSaved; no cause: unknown; the
// others their namesake.
HistoryUnobservedSummaryKind historyUnobservedSummaryKind(std::optional<UnobservedCause> cause);

// A piece of the day outside the shown stretches and meetings. An activity
// fragment points at a block of the caller's list.
struct HistoryNonStreamFragment {
  enum class Kind { activity, idle, unobserved };

  Kind kind = Kind::activity;
  const Block* block = nullptr;  // activity only
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<UnobservedCause> cause;  // unobserved only

  static HistoryNonStreamFragment activity(const Block& block) {
    return {Kind::activity, &block, block.start, block.end, std::nullopt};
  }
  static HistoryNonStreamFragment idle(DayCoverage::Interval interval) {
    return {Kind::idle, nullptr, interval.start, interval.end, std::nullopt};
  }
  static HistoryNonStreamFragment unobserved(const HistoryUnobservedInterval& interval) {
    return {Kind::unobserved, nullptr, interval.start, interval.end, interval.cause};
  }

  // The block's thread identity; "idle:<start>"; "gap:<start>:<cause or
  // unknown>".
  std::string id() const;
};

// A named app or browser of a summary line.
struct HistoryThreadActivityRepresentative {
  enum class Kind { app, browser };
  Kind kind = Kind::app;
  std::string name;
  std::int64_t siteCount = 0;
  bool operator==(const HistoryThreadActivityRepresentative&) const = default;
};

std::string_view rawValue(HistoryThreadActivityRepresentative::Kind kind);
std::optional<HistoryThreadActivityRepresentative::Kind> historyRepresentativeKindFromRaw(
    std::string_view raw);

// What the unstreamed activity of one group amounts to.
struct HistoryThreadActivitySummary {
  std::string activity;                                              // canonical name of the leading activity
  std::vector<HistoryThreadActivityRepresentative> representatives;  // at most two, in rank order
  std::int64_t durationMs = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string source;  // thread identity of the earliest block
  bool operator==(const HistoryThreadActivitySummary&) const = default;
};

// One line of a summary note.
struct HistoryThreadSummaryComponent {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t durationMs = 0;
  std::string label;
  std::string source;
  std::int64_t order = 0;  // 0 activity, 1 idle, 2–6 gap lines
  bool operator==(const HistoryThreadSummaryComponent&) const = default;
};

}  // namespace orlune

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orlune {

// One stream stretch of a day: its stream and its start. Every per-stretch
// map of the day page is keyed by `id()`.
struct HistoryStretchIdentity {
  std::int64_t streamID = 0;
  std::int64_t start = 0;  // epoch ms

  bool operator==(const HistoryStretchIdentity&) const = default;

  // Stream id and start in plain decimal (with their minus signs) joined by
  // ":": stream 7 starting at 1000 is "7:1000", stream −3 at −1000
  // "-3:-1000". The same text is the stretch key of the chronology rows.
  std::string id() const;
};

// The stretch key of a stream id and a start, as HistoryStretchIdentity::id.
std::string historyStretchKey(std::int64_t streamID, std::int64_t start);

// Which detail of the day page is meant: the whole day or one stretch.
struct HistoryDayDetailIdentity {
  enum class Kind { day, stretch };
  Kind kind = Kind::day;
  HistoryStretchIdentity stretch;  // kind stretch only; zero otherwise

  bool operator==(const HistoryDayDetailIdentity&) const = default;

  static HistoryDayDetailIdentity day() { return {}; }
  static HistoryDayDetailIdentity ofStretch(HistoryStretchIdentity identity) {
    return {Kind::stretch, identity};
  }
};

// Where a detail was opened from: the day summary card, a stretch's whole or
// head card, the tail card of a split stretch, or the stretch's companion
// insight card.
struct HistoryDayDetailAnchor {
  enum class Kind { day, stretchCard, stretchTail, companion };
  Kind kind = Kind::day;
  HistoryStretchIdentity stretch;  // every kind but day; zero for day

  bool operator==(const HistoryDayDetailAnchor&) const = default;

  static HistoryDayDetailAnchor day() { return {}; }
  static HistoryDayDetailAnchor stretchCard(HistoryStretchIdentity s) { return {Kind::stretchCard, s}; }
  static HistoryDayDetailAnchor stretchTail(HistoryStretchIdentity s) { return {Kind::stretchTail, s}; }
  static HistoryDayDetailAnchor companion(HistoryStretchIdentity s) { return {Kind::companion, s}; }

  // `day` for the day anchor, the stretch's detail for the three others.
  HistoryDayDetailIdentity detail() const;
};

// The keyboard-focus targets of the day page.
struct HistoryDayFocus {
  enum class Kind { day, source, tail, companion, detailClose };
  Kind kind = Kind::day;
  HistoryStretchIdentity stretch;    // source, tail, companion
  HistoryDayDetailIdentity closing;  // detailClose

  bool operator==(const HistoryDayFocus&) const = default;

  static HistoryDayFocus day() { return {}; }
  static HistoryDayFocus source(HistoryStretchIdentity s) { return {Kind::source, s, {}}; }
  static HistoryDayFocus tail(HistoryStretchIdentity s) { return {Kind::tail, s, {}}; }
  static HistoryDayFocus companion(HistoryStretchIdentity s) { return {Kind::companion, s, {}}; }
  static HistoryDayFocus detailClose(HistoryDayDetailIdentity d) { return {Kind::detailClose, {}, d}; }

  // The stretch a source, tail or companion focus carries; none otherwise.
  const HistoryStretchIdentity* stretchOf() const;
};

// What the day page shows at one moment, handed to its interaction state
// whenever it differs from the previous one.
struct HistoryDaySourceSnapshot {
  std::string day;
  std::vector<HistoryStretchIdentity> stretchIdentities;  // of the presentation's stretch details
  std::vector<HistoryDayDetailAnchor> detailAnchors;      // offered by the laid-out chronology rows
  bool hasRecordedActivity = false;                       // the day has at least one block

  bool operator==(const HistoryDaySourceSnapshot&) const = default;
};

}  // namespace orlune

template <>
struct std::hash<orlune::HistoryStretchIdentity> {
  std::size_t operator()(const orlune::HistoryStretchIdentity& identity) const noexcept;
};
template <>
struct std::hash<orlune::HistoryDayDetailIdentity> {
  std::size_t operator()(const orlune::HistoryDayDetailIdentity& identity) const noexcept;
};
template <>
struct std::hash<orlune::HistoryDayDetailAnchor> {
  std::size_t operator()(const orlune::HistoryDayDetailAnchor& anchor) const noexcept;
};
template <>
struct std::hash<orlune::HistoryDayFocus> {
  std::size_t operator()(const orlune::HistoryDayFocus& focus) const noexcept;
};

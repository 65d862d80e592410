#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "calendar/calendar_source_name.h"
#include "model/day/day_snapshot.h"
#include "model/day/recording_save_status.h"
#include "model/streams/stream_summary.h"
#include "model/today/today_narration_text.h"
#include "model/today/today_panel_model.h"
#include "ui/panel/today_panel_destination.h"
#include "ui/theme/theme_palettes.h"

namespace orlune {

class DayStore;
class TodayPanelStore;

// A stream of the day as the panel names and colours it.
struct TodayPanelStreamInfo {
  std::string name;
  std::string anchorKey;       // its identity for links and colour
  bool compositeName = false;  // named by the namer from several parts, not by the user
  bool operator==(const TodayPanelStreamInfo&) const = default;
};

// The small marker before a row's title and the colour of its bar piece.
struct TodayPanelMark {
  enum class Case : std::uint8_t { stream, item, meeting, neutral, everythingElse };
  Case kind = Case::neutral;
  StreamColor color = StreamColor::blue;  // stream only

  static TodayPanelMark stream(StreamColor c) { return {Case::stream, c}; }
  static TodayPanelMark of(Case kind) { return {kind, StreamColor::blue}; }
  bool operator==(const TodayPanelMark&) const = default;
};

// One line of today's work.
struct TodayPanelRow {
  std::string title;
  std::optional<std::string> detail;
  std::string duration;
  TodayPanelMark mark;
  bool titleTinted = false;  // a known stream's title takes its colour
  TodayPanelDestination destination;
  std::string accessibilityLabel;
  bool operator==(const TodayPanelRow&) const = default;
};

// One piece of the work bar: its share of the active time.
struct TodayPanelSegment {
  TodayPanelMark mark;
  double fraction = 0;
  bool operator==(const TodayPanelSegment&) const = default;
};

// The rest strip's line: a heavier lead and a detail.
struct TodayPanelRestLine {
  std::optional<std::string> lead;
  std::optional<std::string> detail;
  bool operator==(const TodayPanelRestLine&) const = default;
};

// The palette colour of a stream: FNV-1a of its anchor key modulo 6, so it
// never changes with the stream's id or name.
StreamColor todayPanelStreamColor(const std::string& anchorKey);

// Everything the Today panel shows, built once per minute tick or store
// change (never while painting) and compared with the last one shown. The
// builder is the only reader and writer of the narration memory.
struct TodayPanelPresentation {
  TodayPanelModel model;
  TodayNarrationText narration;
  std::map<std::int64_t, TodayPanelStreamInfo> streams;
  bool workHoursOver = false;  // no working time remains today
  bool noStreamsYet = false;   // loaded, and no stream exists at all
  bool recordingPaused = false;
  // While what is recorded cannot be saved: said in the narration's place.
  std::optional<RecordingSaveStatus> saveStatus;
  std::int64_t now = 0;
  Calendar calendar = Calendar::utc();
  std::string locale;  // clock texts and month names; empty: the process's
  // The catalogue texts are looked up in; none: English.
  std::shared_ptr<const Localizer> localizer;
  // Where the calendars are read from, named when they cannot be read.
  CalendarSourceName calendarSource;

  bool operator==(const TodayPanelPresentation&) const = default;

  // What one build reads besides the narration memory.
  struct Inputs {
    DaySnapshot snapshot;
    std::vector<StreamSummary> streams;  // the day store's, in its order
    std::optional<TodayRestOfDay> rest;  // none until the panel store has inputs
    bool hasLoaded = false;
    bool hasAnyStream = false;
    bool recordingPaused = false;
    std::optional<RecordingSaveStatus> saveStatus;
    Calendar calendar = Calendar::utc();
    std::string locale;
    std::shared_ptr<const Localizer> localizer;
    CalendarSourceName calendarSource;
  };
  static TodayPanelPresentation build(const Inputs& inputs, TodayPanelNarrationMemory& memory);
  // Reads the two stores at now (main thread).
  static TodayPanelPresentation build(const DayStore& dayStore, TodayPanelStore& panelStore, std::int64_t now,
                                      TodayPanelNarrationMemory& memory, bool recordingPaused,
                                      const Calendar& calendar, std::string locale = {},
                                      std::shared_ptr<const Localizer> localizer = nullptr,
                                      CalendarSourceName calendarSource = {});

  // ---- Derived texts and rows; pure.
  std::string headerText() const;
  std::vector<TodayPanelRow> rows() const;
  std::vector<TodayPanelSegment> segments() const;
  std::optional<std::string> barAccessibilityLabel() const;
  std::optional<std::string> everythingElseText() const;
  std::optional<std::string> noStreamsYetNote() const;
  std::optional<TodayPanelRestLine> restLine() const;
  std::optional<std::string> pickBackUpDetail() const;
  // The locale's short time of an instant in the calendar's zone (ICU may
  // put U+202F before the day period).
  std::string timeText(std::int64_t ms) const;
  std::string rowTitle(const TodayPanelModel::Row& row) const;
  std::optional<std::string> rowDetail(const TodayPanelModel::Row& row) const;
  TodayPanelMark rowMark(const TodayPanelModel::Row& row) const;
  TodayPanelDestination rowDestination(const TodayPanelModel::Row& row) const;
  const Localizer& strings() const;

  // Attendees and a trailing text joined by " · ": one or two names by ", ",
  // three or more as "%@ and %lld more"; none when both are absent.
  static std::optional<std::string> meetingPeopleText(const std::vector<std::string>& attendees,
                                                      const std::optional<std::string>& trailing,
                                                      const Localizer& localizer = Localizer{});
};

}  // namespace orlune

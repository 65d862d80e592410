#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/streams/stream_summary.h"
#include "ui/history/chronology/history_activity_thread_row_assembly.h"
#include "ui/history/day/views/day_page_test_support.h"

namespace orlune::day_page_test {

inline constexpr std::int64_t kRowsMinute = 60'000;
inline constexpr std::int64_t kBusyDayEight = kDayPageMarch5 + 8 * 3'600'000;

inline Block busyChronologyBlock(std::int64_t id, std::int64_t start, std::int64_t minutes, int variant) {
  static const char* const kApps[] = {"Editor", "Terminal", "Browser", "Mail", "Figma"};
  static const char* const kTypes[] = {"Coding", "Reading", "Chatting", "Design", "Writing", "Planning"};
  Block b;
  b.id = id;
  b.start = start;
  b.end = start + minutes * kRowsMinute;
  b.durationMs = b.end - b.start;
  b.appName = kApps[variant % 5];
  b.bundleID = "org.example." + b.appName;
  b.activityType = "app";
  b.workType = kTypes[variant % 6];
  b.category = "Development";
  b.entity = "Item " + std::to_string(variant % 7);
  if (variant % 3 == 0) b.siteDomain = "site" + std::to_string(variant % 4) + ".example";
  return b;
}

// A busy day: 60 stretches over eight streams, 10 meetings, 40 notes.
struct BusyChronologyDay {
  std::vector<StreamStretch> stretches;
  std::vector<HistoryMeeting> meetings;
  std::vector<HistoryActivityThreadAnnotation> notes;
  HistoryRowSources sources;

  BusyChronologyDay() {
    for (std::int64_t id = 1; id <= 8; ++id) {
      StreamSummary s;
      s.id = id;
      s.name = id == 3 ? "A stream with a long name that wraps <b>onto</b> a second line %@"
                       : "Stream " + std::to_string(id);
      sources.streams.push_back(s);
      sources.observationDays[id] = {"2024-03-04", "2024-03-05"};
    }
    for (int i = 0; i < 60; ++i) {
      StreamStretch s;
      s.streamID = 1 + i % 8;
      s.start = kBusyDayEight + i * 11 * kRowsMinute;
      const std::int64_t minutes = 6 + (i * 7) % 30;
      for (int b = 0; b < 4; ++b)
        s.blocks.push_back(busyChronologyBlock(i * 10 + b + 1, s.start + b * minutes * kRowsMinute / 4,
                                               minutes / 4 + 1, i + b));
      s.end = s.blocks.back().end;
      for (const Block& b : s.blocks) s.trackedMs += b.durationMs;
      stretches.push_back(std::move(s));
    }
    for (int i = 0; i < 10; ++i) {
      HistoryMeeting m;
      m.start = kBusyDayEight + (i * 66 + 30) * kRowsMinute;
      m.end = m.start + 20 * kRowsMinute;
      m.title = i % 2 == 0 ? std::optional<std::string>("Weekly sync " + std::to_string(i)) : std::nullopt;
      m.attendees = {"Ana", "Bo"};
      if (i == 4) {
        StreamStretch inside;
        inside.streamID = 2;
        inside.start = m.start + 2 * kRowsMinute;
        inside.blocks = {busyChronologyBlock(9000, inside.start, 10, 1)};
        inside.end = inside.blocks.back().end;
        inside.trackedMs = 10 * kRowsMinute;
        m.embeddedStretches = {inside};
      }
      meetings.push_back(std::move(m));
    }
    for (int i = 0; i < 40; ++i) {
      HistoryActivityThreadAnnotation a;
      a.start = kBusyDayEight + (i * 17 + 3) * kRowsMinute;
      a.end = *a.start + 2 * kRowsMinute;
      a.durationMs = 2 * kRowsMinute;
      a.text = "Reading in Browser \xC2\xB7 2m";
      a.accessibilityLabel = "Reading in Browser, 2 minutes";
      a.source = "stored:" + std::to_string(i);
      notes.push_back(std::move(a));
    }
  }

  std::vector<HistoryActivityThreadRow> rows() const {
    return historyActivityThreadRows(stretches, notes, meetings, sources);
  }
};

}  // namespace orlune::day_page_test

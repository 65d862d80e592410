#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/records/block.h"
#include "model/day/day_snapshot_sources.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_summary.h"

namespace orlune::history_day_bench {

// A busy day for the day page: `blockCount` blocks from 08:00 UTC over 40
// streams, each stream working in its own hour-long window so the day holds 40 stretches
// (the windows of the 40 streams interleave four at a time), with sites,
// entities and window titles, and ten half-hour calendar meetings whose
// blocks are calls with a little work during them.
struct BusyHistoryDay {
  std::string day = "2026-12-14";
  std::vector<Block> blocks;
  std::vector<StreamSummary> streams;
  std::vector<StreamSummary> weeklyStreams;
  StreamOwnershipSnapshot ownership;
  std::vector<DaySnapshotMeetingSpan> meetingSpans;
  std::int64_t end = 0;  // the last block's end
};

inline constexpr std::int64_t kBusyDayStart = 1'797'206'400'000 + 8 * 3'600'000;
inline constexpr int kBusyDayStreams = 40;
inline constexpr int kBusyDayMeetings = 10;

inline BusyHistoryDay busyHistoryDay(int blockCount) {
  BusyHistoryDay day;
  // Long enough blocks to fill the working day, whatever the count.
  const std::int64_t blockMs = std::max<std::int64_t>(2'000, 12 * 3'600'000 / blockCount);
  StreamOwnershipSnapshot::CandidatesByThing candidates;
  for (int s = 0; s < kBusyDayStreams; ++s) {
    for (int t = 0; t < 5; ++t) {
      candidates[1000 + s * 10 + t].push_back(
          {s + 1, MembershipEvidenceMethod::anchor, std::nullopt, std::nullopt, 0});
    }
    StreamSummary stream;
    stream.id = s + 1;
    stream.name = "Stream " + std::to_string(s + 1);
    day.streams.push_back(stream);
    stream.totalMs = (s + 1) * 1'800'000;
    day.weeklyStreams.push_back(stream);
  }
  day.ownership = StreamOwnershipSnapshot(std::move(candidates), {}, {}, {});

  // Six blocks per meeting; the rest is work.
  const int workBlocks = blockCount - kBusyDayMeetings * 6;
  const int meetingEvery = workBlocks / (kBusyDayMeetings + 1);
  int meetingsHeld = 0;
  std::int64_t t = kBusyDayStart;
  for (int i = 0; i < workBlocks; ++i) {
    Block block;
    block.id = i + 1;
    block.start = t;
    block.end = t + blockMs;
    block.durationMs = blockMs;
    block.day = day.day;
    const int window = i * kBusyDayStreams / workBlocks;  // 0..39 across the day
    const int stream = (window + i % 4) % kBusyDayStreams;
    const int thing = 1000 + stream * 10 + i % 5;
    block.thingID = thing;
    block.entity = "Item " + std::to_string(thing);
    if (i % 3 == 0) {
      block.appName = "Firefox";
      block.bundleID = "org.mozilla.firefox";
      block.siteDomain = "site" + std::to_string(i % 17) + ".example";
      block.url = "https://" + *block.siteDomain + "/page/" + std::to_string(i % 101);
      block.windowTitle = "A page about item " + std::to_string(thing) + " - Mozilla Firefox";
      block.activityType = "Reading";
      block.workType = "Reading";
      block.category = "Reference";
    } else {
      block.appName = i % 3 == 1 ? "Visual Studio Code" : "Terminal";
      block.bundleID = i % 3 == 1 ? "com.microsoft.VSCode" : "org.gnome.Terminal";
      block.windowTitle = "source_file_" + std::to_string(i % 41) + ".cpp - project";
      block.activityType = "Coding";
      block.workType = i % 7 == 0 ? "Writing" : "Coding";
      block.category = "Development";
      block.documentPath = "/home/user/project/src/source_file_" + std::to_string(i % 41) + ".cpp";
    }
    day.blocks.push_back(std::move(block));
    t += blockMs;
    // A meeting after every stretch of the day's blocks: a half-hour span
    // with calls and a few minutes of notes.
    if (meetingEvery > 0 && (i + 1) % meetingEvery == 0 && meetingsHeld < kBusyDayMeetings) {
      DaySnapshotMeetingSpan span;
      span.start = t;
      span.end = t + 1'800'000;
      span.eventTitle = "Meeting " + std::to_string(meetingsHeld + 1);
      span.attendees = {"Ana", "Ben", "Cy", "Dee"};
      day.meetingSpans.push_back(span);
      for (int c = 0; c < 6; ++c) {
        Block call;
        call.id = 1'000'000 + meetingsHeld * 10 + c;
        call.start = t + c * 300'000;
        call.end = call.start + 300'000;
        call.durationMs = 300'000;
        call.appName = c < 5 ? "Zoom" : "Visual Studio Code";
        call.bundleID = c < 5 ? "us.zoom.xos" : "com.microsoft.VSCode";
        call.activityType = c < 5 ? "Video meeting" : "Coding";
        call.workType = c < 5 ? "Meeting" : "Coding";
        call.thingID = c < 5 ? std::nullopt : std::optional<std::int64_t>(1000 + (meetingsHeld % 40) * 10);
        call.category = "Communication";
        call.day = day.day;
        day.blocks.push_back(std::move(call));
      }
      t += 1'800'000;
      ++meetingsHeld;
    }
  }
  day.end = t;
  return day;
}

}  // namespace orlune::history_day_bench

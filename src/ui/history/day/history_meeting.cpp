#include "ui/history/day/history_meeting.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "base/list_format.h"
#include "base/unicode_text.h"
#include "database/days/duration_labels.h"
#include "model/day/day_snapshot_builder.h"
#include "model/day/day_snapshot_sources.h"
#include "model/streams/designation_overrides.h"
#include "model/streams/stream_summary.h"

namespace orlune {

namespace {

constexpr std::string_view kVideoMeetingActivity = "Video meeting";

bool blockPrecedesInTime(const Block& a, const Block& b) {
  if (a.start != b.start) return a.start < b.start;
  if (a.end != b.end) return a.end < b.end;
  return a.id < b.id;
}

// The application with the most "Video meeting" time; on equal time the name
// that sorts first. None when there is no such block or the name is empty.
std::optional<std::string> meetingCallApp(const std::vector<Block>& blocks) {
  std::map<std::string, std::int64_t> perApp;
  for (const Block& block : blocks) {
    if (block.activityType == kVideoMeetingActivity) perApp[block.appName] += block.durationMs;
  }
  const std::pair<const std::string, std::int64_t>* best = nullptr;
  for (const auto& entry : perApp) {
    if (best == nullptr || entry.second > best->second ||
        (entry.second == best->second && nfcCompare(entry.first, best->first) < 0)) {
      best = &entry;
    }
  }
  if (best == nullptr || best->first.empty()) return std::nullopt;
  return best->first;
}

std::vector<StreamStretch> meetingEmbeddedStretches(const std::string& day, const std::vector<Block>& blocks,
                                                    const std::vector<StreamSummary>& streams,
                                                    const StreamOwnershipSnapshot& ownership) {
  std::vector<Block> work;
  for (const Block& block : blocks) {
    if (block.activityType != kVideoMeetingActivity) work.push_back(block);
  }
  if (work.empty()) return {};
  if (!std::is_sorted(work.begin(), work.end(), blockPrecedesInTime))
    std::sort(work.begin(), work.end(), blockPrecedesInTime);
  std::vector<StreamStretch> all = StreamStretches::build(day, work, streams, ownership);
  std::vector<StreamStretch> significant;
  for (StreamStretch& stretch : all) {
    if (stretch.trackedMs >= StreamStretches::kSignificantTrackedMs)
      significant.push_back(std::move(stretch));
  }
  return significant;
}

}  // namespace

std::int64_t historyBlockMidpoint(const Block& block) {
  const __int128 half = (static_cast<__int128>(block.end) - block.start) / 2;
  return static_cast<std::int64_t>(block.start + half);
}

std::string HistoryMeeting::id() const { return "meeting:" + std::to_string(start); }

std::string HistoryMeeting::cardTitle(const Localizer& localizer) const {
  if (title) {
    std::string trimmed = trimWhitespaceAndNewlines(*title);
    if (!trimmed.empty()) return trimmed;
  }
  if (callApp) return localizer.format(kHistoryMeetingCallTitle, {*callApp});
  return localizer.text(kHistoryMeetingUntitled);
}

std::string HistoryMeeting::cardSummary(const Localizer& localizer, std::string_view listLocale) const {
  const std::int64_t length = end >= start ? end - start : 0;
  std::string duration = compactDuration(length, localizer);
  if (attendees.empty()) return duration;
  constexpr std::size_t kNamedAttendees = 3;
  const std::size_t named = attendees.size() > kNamedAttendees ? kNamedAttendees : attendees.size();
  std::vector<std::string> items(attendees.begin(), attendees.begin() + static_cast<std::ptrdiff_t>(named));
  if (named < attendees.size()) {
    items.push_back(localizer.format(kHistoryMeetingSummaryOthers,
                                     {static_cast<std::int64_t>(attendees.size() - named)}));
  }
  return localizer.format(kHistoryMeetingSummaryAttendees,
                          {std::move(duration), joinedListText(items, listLocale)});
}

std::vector<HistoryMeeting> HistoryMeeting::outlines(const std::vector<Block>& blocks,
                                                     const std::vector<DaySnapshotMeetingSpan>& spans) {
  std::vector<std::pair<std::int64_t, std::int64_t>> intervals;
  for (const Block& block : blocks) {
    if (block.workType && *block.workType == "Meeting") intervals.emplace_back(block.start, block.end);
  }
  const std::vector<DaySnapshot::Meeting> merged = DaySnapshotBuilder::mergeMeetings(
      intervals, spans, std::numeric_limits<std::int64_t>::max(), DesignationOverrides{});
  std::vector<HistoryMeeting> meetings;
  meetings.reserve(merged.size());
  for (const DaySnapshot::Meeting& meeting : merged) {
    HistoryMeeting entry;
    entry.start = meeting.start;
    entry.end = meeting.end;
    entry.title = meeting.title;
    entry.attendees = meeting.attendees;
    meetings.push_back(std::move(entry));
  }
  return meetings;
}

std::optional<std::size_t> HistoryMeeting::holderOf(const std::vector<HistoryMeeting>& meetings,
                                                    const Block& block) {
  if (meetings.empty()) return std::nullopt;
  const std::int64_t midpoint = historyBlockMidpoint(block);
  for (std::size_t i = 0; i < meetings.size(); ++i) {
    if (meetings[i].start <= midpoint && midpoint < meetings[i].end) return i;
  }
  return std::nullopt;
}

HistoryMeeting::Split HistoryMeeting::build(const std::string& day, std::vector<Block> blocks,
                                            const std::vector<DaySnapshotMeetingSpan>& spans,
                                            const std::vector<StreamSummary>& streams,
                                            const StreamOwnershipSnapshot& ownership) {
  Split split;
  split.meetings = outlines(blocks, spans);
  if (split.meetings.empty()) {
    split.outside = std::move(blocks);
    return split;
  }
  split.outside.reserve(blocks.size());
  for (Block& block : blocks) {
    if (const auto holder = holderOf(split.meetings, block)) {
      split.meetings[*holder].blocks.push_back(std::move(block));
    } else {
      split.outside.push_back(std::move(block));
    }
  }
  for (HistoryMeeting& meeting : split.meetings) meeting.deriveFromBlocks(day, streams, ownership);
  return split;
}

void HistoryMeeting::deriveFromBlocks(const std::string& day, const std::vector<StreamSummary>& streams,
                                      const StreamOwnershipSnapshot& ownership) {
  callApp = meetingCallApp(blocks);
  embeddedStretches = meetingEmbeddedStretches(day, blocks, streams, ownership);
}

}  // namespace orlune

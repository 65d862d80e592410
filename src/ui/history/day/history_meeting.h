#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "database/records/block.h"
#include "model/streams/stream_stretches.h"

namespace orlune {

struct DaySnapshotMeetingSpan;
struct StreamSummary;
class StreamOwnershipSnapshot;

inline constexpr LocalizedString kHistoryMeetingCallTitle{
    "history.meeting.callTitle", "%@ call",
    "History meeting card title naming the app that held the call. Placeholder: app name"};
inline constexpr LocalizedString kHistoryMeetingUntitled{
    "history.meeting.untitled", "Meeting",
    "History meeting card title when no Calendar event names the meeting"};
inline constexpr LocalizedString kHistoryMeetingSummaryOthers{
    "history.meeting.summary.others", "%lld more",
    "History meeting card: the attendees not named, last in the list. Placeholder: count"};
inline constexpr LocalizedString kHistoryMeetingSummaryAttendees{
    "history.meeting.summary.attendees", "%@ \xC2\xB7 with %@",
    "History meeting card summary. Placeholders: duration, attendee names"};

// One meeting of the day as the chronology shows it: a calendar meeting or a
// run of meeting blocks, the blocks of the day that fall into it, the
// application that held the call, and the stream stretches worked on during
// it (outside the call itself).
struct HistoryMeeting {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<std::string> title;  // the calendar event's
  std::vector<std::string> attendees;
  std::optional<std::string> callApp;
  std::vector<Block> blocks;  // in the day's order
  std::vector<StreamStretch> embeddedStretches;

  bool operator==(const HistoryMeeting&) const = default;

  // Works out the call application and the embedded stretches from the
  // meeting's blocks.
  void deriveFromBlocks(const std::string& day, const std::vector<StreamSummary>& streams,
                        const StreamOwnershipSnapshot& ownership);

  // "meeting:" and the start in decimal.
  std::string id() const;

  // The card title: the trimmed calendar title, else "<app> call" when a
  // call application is known, else "Meeting".
  std::string cardTitle(const Localizer& localizer = Localizer{}) const;
  // The card summary: the compact duration alone, or "<duration> · with
  // <names>" naming up to three attendees (all when three or fewer) and, when
  // some remain, "<n> more", joined by the locale's list formatter
  // (`listLocale`, an ICU locale identifier; empty: the process's locale).
  std::string cardSummary(const Localizer& localizer = Localizer{}, std::string_view listLocale = {}) const;

  // The day's meetings and the blocks that fall outside every one of them.
  struct Split {
    std::vector<HistoryMeeting> meetings;  // in start order
    std::vector<Block> outside;            // in the given order
    bool operator==(const Split&) const = default;
  };
  // Calendar spans and "Meeting" blocks merged into meetings; every block of
  // the day goes to the first meeting that holds its midpoint (start plus
  // half its length, the half rounded toward zero; a meeting holds [start,
  // end)). Blocks are moved into the result.
  static Split build(const std::string& day, std::vector<Block> blocks,
                     const std::vector<DaySnapshotMeetingSpan>& spans,
                     const std::vector<StreamSummary>& streams, const StreamOwnershipSnapshot& ownership);
  // The meetings of `build` with their bounds, titles and attendees only.
  static std::vector<HistoryMeeting> outlines(const std::vector<Block>& blocks,
                                              const std::vector<DaySnapshotMeetingSpan>& spans);
  // The first of the meetings that holds the block's midpoint, or none.
  static std::optional<std::size_t> holderOf(const std::vector<HistoryMeeting>& meetings, const Block& block);
};

// The midpoint of a block's span: start plus half of (end − start), the half
// rounded toward zero; exact for every pair of instants.
std::int64_t historyBlockMidpoint(const Block& block);

}  // namespace orlune

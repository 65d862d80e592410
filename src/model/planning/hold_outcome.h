#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// What was recorded in a focus hold's planned window.
struct HoldOutcome {
  std::int64_t activeMs = 0;               // blocks' overlap with the window
  std::int64_t onIntendedMs = 0;           // of it, on the stream the hold was meant for
  std::int64_t onWorkMs = 0;               // of it, on work (not personal) streams
  std::int64_t elsewhereMs = 0;            // activeMs − onWorkMs, at least 0
  std::int64_t sessionMs = 0;              // window time inside counted focus sessions
  std::optional<std::string> displacedBy;  // one of the kDisplaced… texts

  bool operator==(const HoldOutcome&) const = default;

  static constexpr std::string_view kNeverStarted = "never_started";
  static constexpr std::string_view kMeetingOverrun = "meeting_overrun";
  static constexpr std::string_view kPulledSwitch = "pulled_switch";
  // Below this share of the window active: never started.
  static constexpr double kNeverStartedBelowShare = 0.1;
  // From this share of the window in other meetings: a meeting overran it.
  static constexpr double kMeetingOverrunShare = 0.25;
};

// The user's decision about one calendar event, from a "holdOverride" pin.
struct HoldOverride {
  bool isHold = false;
  std::optional<std::int64_t> intendedStreamID;

  bool operator==(const HoldOverride&) const = default;
};

// One recorded meeting of the hold's day; eventID names the `events` row
// the span came from.
struct HoldMeetingSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<std::int64_t> eventID;

  bool operator==(const HoldMeetingSpan&) const = default;
};

}  // namespace orlune

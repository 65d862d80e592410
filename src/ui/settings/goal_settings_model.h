#pragma once

#include <optional>

#include "base/localization.h"
#include "model/streams/pin_kind.h"

namespace orlune {

namespace goal_texts {
inline constexpr LocalizedString kDeepWorkLabel{"Deep-work target", "Deep-work target",
                                                "Goal settings: label of the daily deep-work goal"};
inline constexpr LocalizedString kDeepWorkDescription{
    "Hours of deep work you aim for on a working day. Orlune reports progress against what you set here — "
    "never a score.",
    "Hours of deep work you aim for on a working day. Orlune reports progress against what you set here — "
    "never a score.",
    "Goal settings: description of the daily deep-work goal"};
inline constexpr LocalizedString kMeetingCapLabel{"Meeting cap", "Meeting cap",
                                                  "Goal settings: label of the weekly meeting cap"};
inline constexpr LocalizedString kMeetingCapDescription{
    "The most meeting hours you want in a week.", "The most meeting hours you want in a week.",
    "Goal settings: description of the weekly meeting cap"};
}  // namespace goal_texts

// The two goals of the Goals page.
enum class GoalKind { deepWork, meetingCap };

// What differs between the two goals.
struct GoalSpec {
  const LocalizedString* label;
  const LocalizedString* description;
  int minimumHours;
  int maximumHours;
  double defaultHours;
  PinKind pinKind;
};

const GoalSpec& goalSpec(GoalKind kind);

// One goal as the page shows it: the stored hours (none: no goal, switch
// off, no slider) and the slider's value, kept also while the goal is off.
struct GoalState {
  std::optional<double> hours;
  double slider = 0;
  bool operator==(const GoalState&) const = default;

  // The page opening over what was read (none also when reading failed).
  static GoalState opened(GoalKind kind, std::optional<double> stored);

  // What a user action asks to store: the hours to set (the switch turned
  // on, or the slider let go at a value), or none to delete every pin of
  // the goal (the switch turned off).
  struct Write {
    std::optional<double> hours;
    bool operator==(const Write&) const = default;
  };
  Write switchedOn() const { return {slider}; }
  static Write switchedOff() { return {std::nullopt}; }
  // The slider let go at `value` (clamped to the goal's range, whole hours).
  static Write committed(GoalKind kind, double value);

  // The state once a write is stored; a failed write leaves the state as it
  // was, so the page keeps showing what is stored.
  GoalState stored(const Write& write) const;
  // The slider moved without letting go: only its value changes.
  GoalState sliding(GoalKind kind, double value) const;
};

}  // namespace orlune

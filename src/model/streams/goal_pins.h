#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/streams/pin.h"

namespace orlune {

class Clock;
class DatabaseQueue;

// The two personal goals of the goals settings: the deep-work goal in hours
// per day and the cap on meetings in hours per week, each stored as one pin
// without a stream ("hoursPerDay" / "hoursPerWeek").
class GoalPins {
 public:
  static constexpr double kDeepWorkLimitHours = 12;
  static constexpr double kMeetingCapLimitHours = 80;

  GoalPins(DatabaseQueue& database, const Clock& clock) : database_(&database), clock_(&clock) {}

  // The goal of the latest pin of its kind, read in one database read; none
  // without a pin, a value or a finite number.
  std::optional<double> deepWorkGoal() const;
  std::optional<double> meetingCapGoal() const;

  // Stores the goal when it is greater than 0 and at most the limit; false,
  // with nothing written, otherwise. Every earlier pin of the kind is deleted
  // and the new one inserted in one write, so a failure leaves the goal as
  // it was. Throws the database error.
  bool setDeepWorkGoal(double hours) const;
  bool setMeetingCapGoal(double hours) const;

  // Deletes every pin of the kind in one write (clears that goal).
  void deletePins(PinKind kind) const;

  // ---- Inside the caller's access.
  static void deletePins(PinKind kind, Connection& db);

 private:
  std::optional<double> goal(PinKind kind, std::string_view key) const;
  bool setGoal(PinKind kind, std::string_view key, double hours, double limit) const;

  DatabaseQueue* database_;
  const Clock* clock_;
};

// The payload value under key of the latest pin of the kind in pins (oldest
// first; of two pins with one created_ts, the later in the list wins).
std::optional<std::string> latestPinValue(PinKind kind, std::string_view key, const std::vector<Pin>& pins);

// A stored goal: the whole text one C-locale floating-point number (no
// surrounding white space). Non-finite values ("inf", "nan", or a number too
// large for a double) read as none.
std::optional<double> goalHoursValue(std::string_view text);

// The text stored for hours: a whole number without a decimal point ("6"),
// anything else in the shortest form that reads back the same ("6.5").
std::string goalHoursText(double hours);

}  // namespace orlune

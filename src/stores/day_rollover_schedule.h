#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/calendar.h"

namespace orlune {

// Keeps a day-bound store on the current local day: a timer armed for the
// next local midnight calls `check`, which moves the store when the local
// day of now differs from the one it last saw, and tells when to run next.
// A change of time zone arms the timer again (and checks at once, since
// the day may already differ). Pure scheduling; the timer is the caller's.
class DayRolloverSchedule {
 public:
  struct Dependencies {
    std::function<std::int64_t()> now;   // epoch ms
    std::function<Calendar()> calendar;  // the user's current calendar
    std::function<void(const std::string&)> moveToDay;
  };

  // `day`: the day the store holds now.
  DayRolloverSchedule(Dependencies dependencies, std::string day);

  // Moves the store when today's key differs from the last seen; returns
  // the delay (ms, at least 1) until the next local midnight, or nothing
  // when the calendar cannot tell (the caller retries later).
  std::optional<std::int64_t> check();

  const std::string& day() const { return day_; }

  // Waiting longer than this is never needed: a timer that sleeps through a
  // suspend or a clock change still wakes within it.
  static constexpr std::int64_t kLongestWaitMs = 3'600'000;

 private:
  Dependencies dependencies_;
  std::string day_;
};

}  // namespace orlune

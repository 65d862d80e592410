#pragma once

#include <memory>
#include <string_view>

#include "base/calendar.h"
#include "model/planning/craft_focus_day_runs.h"

namespace orlune {

class Connection;

// Cuts days' blocks into focus runs exactly as FocusRun::runs cuts them: a
// block joins the open run when it has the run's application, does not name a
// site other than the run's (where both name one) and starts at most the
// allowed pause after the run's latest end. Reads each day's blocks from the
// index holding only the columns runs use. One cutter serves many days: the
// texts the blocks repeat (applications, sites, work types) are compared as
// numbers, learned once.
class CraftFocusRunCutter {
 public:
  explicit CraftFocusRunCutter(Calendar calendar);
  ~CraftFocusRunCutter();
  CraftFocusRunCutter(const CraftFocusRunCutter&) = delete;
  CraftFocusRunCutter& operator=(const CraftFocusRunCutter&) = delete;

  // Replaces out's runs and types with those of the day's blocks (its
  // revision is left alone). Runs inside the caller's read; throws the
  // database error.
  void cut(Connection& db, std::string_view day, CraftFocusDayRuns& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orlune

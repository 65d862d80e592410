#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "ui/shell/history_window_rules.h"

namespace orlune {

class SerialExecutor;

// Where the pointer is, asked when the user asks for a window and read when
// the window is shown, so that the question travels on a thread of its own
// while the window is made and the turn that shows it seldom waits for it
// (on X11 every such question is a round trip to the server, which answers
// only once it has done what it was busy with).
//
// An answer serves the showings after its question until the next question
// or `forget()`; without one, `position()` asks there and then.
class PointerPositionAhead {
 public:
  using Lookup = std::function<std::optional<WindowPoint>()>;

  // `ahead` answers questions on the worker thread; `now` answers on the
  // caller's when no question was asked, or its answer was none.
  PointerPositionAhead(Lookup ahead, Lookup now);
  ~PointerPositionAhead();
  PointerPositionAhead(const PointerPositionAhead&) = delete;
  PointerPositionAhead& operator=(const PointerPositionAhead&) = delete;

  // Asks where the pointer is now; the answer replaces any earlier one.
  void ask();
  // The answer to the last question, waiting for it when it has not come.
  std::optional<WindowPoint> position();
  // Drops the answer: the next position is asked for there and then.
  void forget();

 private:
  Lookup ahead_;
  Lookup now_;
  std::unique_ptr<SerialExecutor> worker_;
  std::optional<std::shared_future<std::optional<WindowPoint>>> answer_;
};

}  // namespace orlune

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace orlune {

// A cancellable loop on a thread of its own: runs the body, sleeps the
// interval, runs the body again, until cancelled. The sleep is measured from
// the end of one run to the start of the next. Cancelling wakes a sleeping
// loop at once; a running body is not interrupted but gets the stop token to
// check. An exception escaping the body ends that run only. wake() ends the current sleep early (a request
// that arrives while the body runs makes the next sleep end at once).
// A paused loop sleeps without a timeout: it runs the body again only once
// resumed (at once then), so a loop with nothing to do while some state
// lasts does not wake at all meanwhile.
//
// The destructor cancels and joins; it may also run on the loop's own thread
// (from the body), in which case the loop ends after the body returns.
class RepeatingLoop {
 public:
  struct Options {
    std::chrono::milliseconds interval{1000};
    std::chrono::milliseconds initialDelay{0};  // before the first run
    std::string name = "loop";
    bool startPaused = false;
  };

  RepeatingLoop(Options options, std::function<void(std::stop_token)> body);
  ~RepeatingLoop();
  RepeatingLoop(const RepeatingLoop&) = delete;
  RepeatingLoop& operator=(const RepeatingLoop&) = delete;

  void cancel();
  bool isCancelled() const;
  void wake();
  // A body under way finishes; after that the loop waits for resume().
  void pause();
  void resume();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace orlune

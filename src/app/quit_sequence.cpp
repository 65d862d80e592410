#include "app/quit_sequence.h"

#include <exception>
#include <utility>

namespace orlune {

QuitSequence::QuitSequence(Steps steps)
    : steps_(std::move(steps)), self_(std::make_shared<QuitSequence*>(this)) {}

QuitSequence::~QuitSequence() { *self_ = nullptr; }

void QuitSequence::request() {
  if (requested_) return;
  requested_ = true;
  requestedAt_ = std::chrono::steady_clock::now();
  if (steps_.stopObservingTimeZone) steps_.stopObservingTimeZone();
  if (!steps_.captureRuns || !steps_.captureRuns()) return finish(false);
  if (steps_.cancelLiveFeed) steps_.cancelLiveFeed();
  std::weak_ptr<QuitSequence*> weak = self_;
  auto finishLater = [weak] {
    if (auto self = weak.lock(); self && *self) (*self)->finish(false);
  };
  auto cutOff = [weak] {
    if (auto self = weak.lock(); self && *self) (*self)->finish(true);
  };
  auto done = std::make_shared<std::promise<void>>();
  stopsDone_ = done->get_future().share();
  // Each step's failure is its own: the next one still runs.
  auto stops = [storeQuitCause = steps_.storeQuitCause, stopEngine = steps_.stopEngine,
                stopMeetingDetector = steps_.stopMeetingDetector, runOnMain = steps_.runOnMain, finishLater,
                done] {
    for (const auto* step : {&storeQuitCause, &stopEngine, &stopMeetingDetector}) {
      try {
        if (*step) (*step)();
      } catch (const std::exception&) {
      }
    }
    done->set_value();
    runOnMain(finishLater);
  };
  steps_.runOffMain(std::move(stops));
  steps_.runOnMainAfter(kStopTimeLimit, cutOff);
}

bool QuitSequence::finishNow() {
  request();
  if (finished_) return !cut_;
  if (!stopsDone_.valid()) return false;
  const bool ended = stopsDone_.wait_until(requestedAt_ + kStopTimeLimit) == std::future_status::ready;
  finished_ = true;
  cut_ = !ended;
  return ended;
}

void QuitSequence::finish(bool cut) {
  if (finished_) return;
  finished_ = true;
  cut_ = cut;
  if (steps_.terminate) steps_.terminate();
}

}  // namespace orlune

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
  // Each step's failure is its own: the next one still runs.
  auto stops = [storeQuitCause = steps_.storeQuitCause, stopEngine = steps_.stopEngine,
                stopMeetingDetector = steps_.stopMeetingDetector, runOnMain = steps_.runOnMain, finishLater] {
    for (const auto* step : {&storeQuitCause, &stopEngine, &stopMeetingDetector}) {
      try {
        if (*step) (*step)();
      } catch (const std::exception&) {
      }
    }
    runOnMain(finishLater);
  };
  steps_.runOffMain(std::move(stops));
  steps_.runOnMainAfter(kStopTimeLimit, cutOff);
}

void QuitSequence::finish(bool cut) {
  if (finished_) return;
  finished_ = true;
  cut_ = cut;
  if (steps_.terminate) steps_.terminate();
}

}  // namespace orlune

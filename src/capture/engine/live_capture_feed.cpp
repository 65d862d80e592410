#include "capture/engine/live_capture_feed.h"

#include <mutex>

#include "base/main_executor.h"
#include "base/repeating_loop.h"

namespace orlune {

struct LiveCaptureFeed::Shared {
  std::mutex mutex;
  bool stopped = false;
  std::optional<LiveCaptureSnapshot> lastRead;  // on the loop only
  std::function<void(const LiveCaptureSnapshot&)> publish;
};

LiveCaptureFeed::LiveCaptureFeed(Sources sources, MainExecutor& main,
                                 std::function<void(const LiveCaptureSnapshot&)> publish,
                                 std::chrono::milliseconds interval)
    : sources_(std::move(sources)), main_(main), interval_(interval), shared_(std::make_shared<Shared>()) {
  shared_->publish = std::move(publish);
}

LiveCaptureFeed::~LiveCaptureFeed() { stop(); }

void LiveCaptureFeed::start() {
  if (loop_) return;
  loop_ = std::make_unique<RepeatingLoop>(
      RepeatingLoop::Options{interval_, std::chrono::milliseconds(0), "live-capture"},
      [this](std::stop_token) { readOnce(); });
}

void LiveCaptureFeed::stop() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopped = true;
  }
  loop_.reset();
}

void LiveCaptureFeed::readOnce() {
  LiveCaptureSnapshot snapshot;
  if (sources_.liveBlock) snapshot.openBlock = sources_.liveBlock();
  if (sources_.openDegradedInterval) snapshot.openDegradedInterval = sources_.openDegradedInterval();
  if (sources_.pendingUnobservedIntervals) snapshot.pendingUnobserved = sources_.pendingUnobservedIntervals();
  if (sources_.savingState) snapshot.saving = sources_.savingState();
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->stopped || shared_->lastRead == snapshot) return;
    shared_->lastRead = snapshot;
  }
  main_.post([weak = std::weak_ptr<Shared>(shared_), snapshot = std::move(snapshot)] {
    const auto shared = weak.lock();
    if (!shared) return;
    {
      std::lock_guard lock(shared->mutex);
      if (shared->stopped) return;
    }
    if (shared->publish) shared->publish(snapshot);
  });
}

}  // namespace orlune

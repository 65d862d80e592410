#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "capture/engine/capture_saving_state.h"
#include "capture/engine/open_block_state.h"

namespace orlune {

class MainExecutor;
class RepeatingLoop;

// What the day views show of capture before it is stored: the open block,
// the unobserved gaps not yet written, the open span in which
// accessibility reads are refused, and whether what is recorded can be
// saved.
struct LiveCaptureSnapshot {
  std::optional<LiveBlock> openBlock;
  std::vector<std::pair<std::int64_t, std::int64_t>> pendingUnobserved;
  std::optional<std::pair<std::int64_t, std::int64_t>> openDegradedInterval;
  CaptureSavingState saving;
  bool operator==(const LiveCaptureSnapshot&) const = default;
};

// Reads the engine's live state once a second and hands it to the views on
// the main thread, only when it changed. Reads run on the feed's own loop;
// the engine answers them on its executor.
class LiveCaptureFeed {
 public:
  struct Sources {
    std::function<std::optional<LiveBlock>()> liveBlock;
    std::function<std::vector<std::pair<std::int64_t, std::int64_t>>()> pendingUnobservedIntervals;
    std::function<std::optional<std::pair<std::int64_t, std::int64_t>>()> openDegradedInterval;
    std::function<CaptureSavingState()> savingState;
  };

  LiveCaptureFeed(Sources sources, MainExecutor& main,
                  std::function<void(const LiveCaptureSnapshot&)> publish,
                  std::chrono::milliseconds interval = std::chrono::milliseconds(1000));
  ~LiveCaptureFeed();
  LiveCaptureFeed(const LiveCaptureFeed&) = delete;
  LiveCaptureFeed& operator=(const LiveCaptureFeed&) = delete;

  // Starts the loop once.
  void start();
  // Stops the loop; a round under way completes, nothing is published after.
  void stop();
  // One round: read, and publish when changed (the loop's body).
  void readOnce();

 private:
  struct Shared;
  Sources sources_;
  MainExecutor& main_;
  std::chrono::milliseconds interval_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<RepeatingLoop> loop_;
};

}  // namespace orlune

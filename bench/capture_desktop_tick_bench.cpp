// The desktop state one capture tick reads: the front application, idle
// seconds, the key-down and clipboard counts, the front application's media
// activity and the meeting detector's verdict. Every read is answered from
// the backends' caches, never from a server. Target: under 0.2 ms per tick,
// and no growth of live heap memory over 100,000 ticks (reported as the
// counter "live_bytes_growth"; meaningless in sanitizer builds, which own
// the allocator).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "base/main_executor.h"
#include "capture/fake_desktop.h"
#include "capture/frontmost_app.h"
#include "capture/media_activity.h"
#include "capture/meeting_span_tracker.h"
#include "platform/application_identity.h"
#include "platform/installed_applications.h"
#include "platform/linux_media_system.h"
#include "platform/pulse_audio_monitor.h"
#include "platform/x11_desktop_monitor.h"
#include "platform/x11_workspace.h"

namespace {

using namespace orlune;

// Bytes the C allocator has handed out and not taken back (every operator
// new ends there).
long long liveBytes() { return static_cast<long long>(mallinfo2().uordblks); }

// What one tick gathers.
struct DesktopTick {
  std::optional<FrontmostApp> front;
  std::optional<double> idle;
  std::optional<std::uint64_t> keys;
  std::optional<std::int64_t> clipboard;
  MediaActivity media = MediaActivity::none;
};

DesktopTick readTick(const FrontmostAppReader& reader, DesktopInput& input, MediaSystem& media,
                     MeetingSpanTracker& meetings, std::int64_t now) {
  DesktopTick tick;
  tick.front = reader.readFrontmostApp();
  tick.idle = input.idleSeconds();
  tick.keys = input.keyDownCount();
  tick.clipboard = input.clipboardChangeCount();
  if (tick.front) {
    tick.media = detectMediaActivity(media, tick.front->pid);
    meetings.observe(MeetingSample{tick.front->bundleID, std::nullopt, std::nullopt, std::nullopt}, now);
  }
  return tick;
}

void runTicks(benchmark::State& state, const FrontmostAppReader& reader, DesktopInput& input,
              MediaSystem& media) {
  MeetingSpanTracker meetings([](std::string_view, std::int64_t, std::int64_t) {});
  std::int64_t now = 0;
  // Warm up so first-use allocations (caches, thread-locals) are not counted.
  for (int i = 0; i < 1000; ++i)
    benchmark::DoNotOptimize(readTick(reader, input, media, meetings, now += 1000));
  const long long before = liveBytes();
  for (auto _ : state) {
    benchmark::DoNotOptimize(readTick(reader, input, media, meetings, now += 1000));
  }
  state.counters["live_bytes_growth"] = static_cast<double>(liveBytes() - before);
}

// The tick over scripted desktops: the cost of the logic itself.
void BM_DesktopTickOverFakes(benchmark::State& state) {
  FakeWorkspace workspace;
  workspace.front = RunningApplication{"Google Chrome", "com.google.Chrome", 4242,
                                       "/usr/share/applications/google-chrome.desktop", false};
  FakeDesktopInput input;
  FakeMediaSystem media;
  for (std::int32_t pid = 5000; pid < 5030; ++pid) {
    media.playing.push_back(pid);
    media.executables[pid] = "/usr/bin/player";
    media.parents[pid] = 1;
  }
  media.executables[4242] = "/opt/google/chrome/chrome";
  media.playing.push_back(4300);
  media.parents[4300] = 4242;
  FrontmostAppReader reader(workspace);
  runTicks(state, reader, input, media);
}
BENCHMARK(BM_DesktopTickOverFakes)->Iterations(100'000);

// The tick over the real backends' caches: the X server's (when $DISPLAY
// names one) and the audio server's (empty when none runs).
void BM_DesktopTickOverLiveCaches(benchmark::State& state) {
  auto monitor = X11DesktopMonitor::start({});
  if (!monitor) {
    state.SkipWithError("no X display ($DISPLAY) to read");
    return;
  }
  ApplicationIdentityResolver identities(xdgApplicationDirectories(), "");
  ManualMainExecutor main;
  X11Workspace workspace(*monitor, identities, main);
  PulseAudioMonitor audio;
  LinuxMediaSystem media({.audio = &audio, .displayAsleep = [&] { return monitor->displayAsleep(); }});
  FrontmostAppReader reader(workspace);
  runTicks(state, reader, *monitor, media);
  main.runPending();
}
BENCHMARK(BM_DesktopTickOverLiveCaches)->Iterations(100'000);

}  // namespace

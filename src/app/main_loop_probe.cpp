#include "app/main_loop_probe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace orlune {

namespace {

constexpr int kProbeIntervalMs = 5;
constexpr qint64 kProbeReportMs = 10'000;

}  // namespace

std::unique_ptr<MainLoopProbe> MainLoopProbe::startIfAsked() {
  const char* asked = std::getenv("ORLUNE_MAIN_LOOP_PROBE");
  if (!asked || *asked == '\0' || *asked == '0') return nullptr;
  return std::make_unique<MainLoopProbe>();
}

MainLoopProbe::MainLoopProbe() {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kProbeIntervalMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  timer_.start();
}

MainLoopProbe::~MainLoopProbe() {
  std::fprintf(stderr, "main loop: longest turn %lld ms in the whole run\n",
               static_cast<long long>(longest_));
}

void MainLoopProbe::tick() {
  if (!sinceTick_.isValid()) {  // the loop's first turn: measuring starts here
    sinceTick_.start();
    sinceReport_.start();
    return;
  }
  const qint64 late = std::max<qint64>(0, sinceTick_.restart() - kProbeIntervalMs);
  longestInStretch_ = std::max(longestInStretch_, late);
  longest_ = std::max(longest_, late);
  if (sinceReport_.elapsed() >= kProbeReportMs) {
    std::fprintf(stderr, "main loop: longest turn %lld ms in the last 10 s\n",
                 static_cast<long long>(longestInStretch_));
    longestInStretch_ = 0;
    sinceReport_.restart();
  }
}

}  // namespace orlune

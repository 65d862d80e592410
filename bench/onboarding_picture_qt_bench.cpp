// An example picture of the first run at 540 × 500 points and scale 2
// (1080 × 1000 pixels, 24 frames): a clip's first frame, made from its
// bytes (targets: at most 50 ms), and one step to the next frame while it
// plays (at most 8 ms); the clip's memory (its bytes, the reader and the one
// frame it keeps) is reported as `clipBytes` (at most 20 MB).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>

#include "ui/onboarding/views/onboarding_picture_clip.h"
#include "testing/tree_paths/tree_paths.h"

namespace {

using namespace orlune;

QGuiApplication& pictureBenchApp() {
  static int argc = 3;
  static char name[] = "onboarding_picture_qt_bench";
  static char platform[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

QByteArray clipBytes() {
  QFile file(QString::fromStdString(ORLUNE_BENCH_DATA + "/onboarding-clip-2x.gif"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void BM_OnboardingPictureFirstFrame(benchmark::State& state) {
  pictureBenchApp();
  const QByteArray bytes = clipBytes();
  if (bytes.isEmpty()) return state.SkipWithError("no clip");
  for (auto _ : state) {
    auto clip = OnboardingPictureClip::fromBytes(bytes);
    const QImage& frame = clip->image(0);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_OnboardingPictureFirstFrame)->Unit(benchmark::kMillisecond);

void BM_OnboardingPictureFrameStep(benchmark::State& state) {
  pictureBenchApp();
  auto clip = OnboardingPictureClip::fromBytes(clipBytes());
  if (!clip) return state.SkipWithError("no clip");
  const std::size_t count = clip->frameCount();
  std::size_t index = 0;
  clip->image(0);
  for (auto _ : state) {
    index = index + 1 < count ? index + 1 : 1;  // forward only, as while playing
    if (index == 1) {
      state.PauseTiming();
      clip->image(0);  // the next play starts over, outside the step
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(clip->image(index).constBits());
  }
  const QImage& last = clip->image(count - 1);
  state.counters["frames"] = static_cast<double>(count);
  state.counters["clipBytes"] = static_cast<double>(clipBytes().size() + last.sizeInBytes() * 2);
}
BENCHMARK(BM_OnboardingPictureFrameStep)->Unit(benchmark::kMillisecond);

}  // namespace

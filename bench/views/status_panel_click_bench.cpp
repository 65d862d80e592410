// A left click on the tray item to the panel's first painted frame (the
// target: under 50 ms). The panel is made once with the item, as in the
// app; each round closes it again outside the clock. Runs offscreen unless
// QT_QPA_PLATFORM names another platform (xcb under Xvfb, say).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <memory>

#include "app/status_item_controller.h"
#include "app/status_tray_icon.h"

namespace {

using namespace orlune;

QApplication& statusClickApp() {
  static int argc = std::getenv("QT_QPA_PLATFORM") ? 1 : 3;
  static char name[] = "status_panel_click_bench";
  static char platform[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  static QApplication app(argc, argv);
  return app;
}

void BM_StatusItemClickToPanelFrame(benchmark::State& state) {
  statusClickApp();
  StatusTrayIcon tray;
  StatusItemController::Desktop desktop;
  desktop.screens = [] { return std::vector<StatusScreen>{{{0, 0, 1280, 800}, {0, 24, 1280, 776}}}; };
  desktop.primaryScreen = [] {
    return std::optional<StatusScreen>(StatusScreen{{0, 0, 1280, 800}, {0, 24, 1280, 776}});
  };
  desktop.pointer = [] { return PointF{1260, 12}; };
  desktop.itemFrame = [] { return std::optional<RectF>(); };
  StatusItemController controller(
      tray, {}, [] {}, [] {}, [] {}, desktop);
  bool painted = false;
  controller.panel().onPainted = [&painted] { painted = true; };
  double worstMs = 0;
  for (auto _ : state) {
    painted = false;
    QElapsedTimer clock;
    clock.start();
    controller.itemClicked(false);
    while (!painted && clock.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (!painted) state.SkipWithError("the panel never painted");
    state.SetIterationTime(ms / 1000.0);
    worstMs = std::max(worstMs, ms);
    state.PauseTiming();
    controller.closePanel();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_StatusItemClickToPanelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

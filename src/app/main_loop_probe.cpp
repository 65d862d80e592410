#include "app/main_loop_probe.h"

#include <glib.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace orlune {

namespace {

// GLib's poll hook takes no context of its own: the one probe and the poll
// function it replaced.
MainLoopProbe* runningMainLoopProbe = nullptr;
GPollFunc pollBeforeMainLoopProbe = nullptr;

gint probedMainLoopPoll(GPollFD* fds, guint count, gint timeout) {
  if (runningMainLoopProbe) runningMainLoopProbe->enteringPoll();
  const gint result = pollBeforeMainLoopProbe(fds, count, timeout);
  if (runningMainLoopProbe) runningMainLoopProbe->leftPoll();
  return result;
}

}  // namespace

std::unique_ptr<MainLoopProbe> MainLoopProbe::startIfAsked() {
  const char* asked = std::getenv("ORLUNE_MAIN_LOOP_PROBE");
  if (!asked || *asked == '\0' || *asked == '0' || runningMainLoopProbe) return nullptr;
  return std::make_unique<MainLoopProbe>();
}

MainLoopProbe::MainLoopProbe() {
  runningMainLoopProbe = this;
  GMainContext* context = g_main_context_default();
  pollBeforeMainLoopProbe = g_main_context_get_poll_func(context);
  g_main_context_set_poll_func(context, probedMainLoopPoll);
  QObject::connect(&reports_, &QTimer::timeout, [this] {
    std::fprintf(stderr, "main loop: longest turn %lld ms in the last 10 s\n",
                 static_cast<long long>(longestInStretch_));
    longestInStretch_ = 0;
  });
  reports_.start(10'000);
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &reports_, [this] {
    std::fprintf(stderr, "main loop: longest turn %lld ms in the whole run\n",
                 static_cast<long long>(longest_));
  });
}

MainLoopProbe::~MainLoopProbe() {
  g_main_context_set_poll_func(g_main_context_default(), pollBeforeMainLoopProbe);
  runningMainLoopProbe = nullptr;
}

void MainLoopProbe::enteringPoll() {
  if (!turn_.isValid()) return;  // before the loop's first wake-up
  const qint64 took = turn_.elapsed();
  longestInStretch_ = std::max(longestInStretch_, took);
  longest_ = std::max(longest_, took);
}

void MainLoopProbe::leftPoll() { turn_.start(); }

}  // namespace orlune

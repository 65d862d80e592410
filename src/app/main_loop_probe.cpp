#include "app/main_loop_probe.h"

#include <execinfo.h>
#include <glib.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "database/orlune_database.h"

namespace orlune {

namespace {

// GLib's poll hook takes no context of its own: the one probe and the poll
// function it replaced.
MainLoopProbe* runningMainLoopProbe = nullptr;
GPollFunc pollBeforeMainLoopProbe = nullptr;

// SIGUSR1 asks for a report of the stretch since the last one; the handler
// only writes a byte, which the loop reads.
int markPipe[2] = {-1, -1};

void onMarkSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(markPipe[1], &byte, 1);
}

// With tracing, a turn that runs long has the main thread's stack printed
// (at 30, 100 and 300 ms into it): SIGUSR2, sent by the probe's watch
// thread, prints it from the main thread's own signal handler.
void onStallSignal(int) {
  static constexpr char kHeader[] = "main loop: a long turn is here:\n";
  [[maybe_unused]] const ssize_t written = ::write(2, kHeader, sizeof kHeader - 1);
  void* frames[64];
  const int depth = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, depth, 2);
}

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
    std::fprintf(stderr, "main loop: longest turn %lld ms in the last 10 s%s\n",
                 static_cast<long long>(longestInStretch_), describe(usesInStretch_).c_str());
    longestInStretch_ = 0;
    usesInStretch_ = {};
  });
  reports_.start(10'000);
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &reports_, [this] {
    std::fprintf(stderr, "main loop: longest turn %lld ms in the whole run%s\n",
                 static_cast<long long>(longest_), describe(uses_).c_str());
  });
  const char* asked = std::getenv("ORLUNE_MAIN_LOOP_PROBE");
  tracing_ = asked != nullptr && std::strcmp(asked, "trace") == 0;
  if (tracing_) startStallWatch();
  // A benchmark marks the phases it times (launch, page switches, idle
  // recording) with SIGUSR1: each mark reports the stretch it ends.
  if (markPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, markPipe) != 0) return;
  marks_ = std::make_unique<QSocketNotifier>(markPipe[0], QSocketNotifier::Read);
  QObject::connect(marks_.get(), &QSocketNotifier::activated, [this] {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(markPipe[0], &byte, 1);
    std::fprintf(stderr, "main loop: longest turn %lld ms since the last mark%s\n",
                 static_cast<long long>(longestSinceMark_), describe(usesSinceMark_).c_str());
    longestSinceMark_ = 0;
    usesSinceMark_ = {};
  });
  struct sigaction action = {};
  action.sa_handler = onMarkSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGUSR1, &action, nullptr);
}

MainLoopProbe::~MainLoopProbe() {
  // The database went before the probe (the delegate is made after it); a
  // use reported now finds the probe gone.
  alive_->store(false);
  g_main_context_set_poll_func(g_main_context_default(), pollBeforeMainLoopProbe);
  runningMainLoopProbe = nullptr;
}

void MainLoopProbe::watchDatabase(OrluneDatabase& database) {
  watchingDatabase_ = true;
  auto report = [this, alive = alive_](std::chrono::nanoseconds waited, std::chrono::nanoseconds held) {
    if (alive->load()) noteDatabaseUse(waited, held);
  };
  database.writer().turnWatch().watch(std::this_thread::get_id(), report);
  try {
    database.readers().turnWatch().watch(std::this_thread::get_id(), report);
  } catch (const std::exception&) {
    // No read connections: the app's reads then go through the writer.
  }
}

void MainLoopProbe::DatabaseUses::add(double waitMs, double useMs) {
  ++count;
  longestWaitMs = std::max(longestWaitMs, waitMs);
  longestUseMs = std::max(longestUseMs, useMs);
}

void MainLoopProbe::noteDatabaseUse(std::chrono::nanoseconds waited, std::chrono::nanoseconds held) {
  const double waitMs = std::chrono::duration<double, std::milli>(waited).count();
  const double useMs = std::chrono::duration<double, std::milli>(held).count();
  usesInStretch_.add(waitMs, useMs);
  usesSinceMark_.add(waitMs, useMs);
  uses_.add(waitMs, useMs);
  if (!tracing_) return;
  std::fprintf(stderr,
               "main loop: the database was used on the main thread (waited %.1f ms, used %.1f ms):\n",
               waitMs, useMs);
  void* frames[48];
  const int depth = ::backtrace(frames, 48);
  ::backtrace_symbols_fd(frames, depth, 2);
}

std::string MainLoopProbe::describe(const DatabaseUses& uses) const {
  if (!watchingDatabase_) return {};
  char text[160];
  std::snprintf(text, sizeof text,
                "; database on the main thread: %lld uses, longest wait %.0f ms, longest use %.0f ms",
                static_cast<long long>(uses.count), uses.longestWaitMs, uses.longestUseMs);
  return text;
}

void MainLoopProbe::startStallWatch() {
  // backtrace() loads what it needs on its first call: not in the handler.
  void* warm[4];
  (void)::backtrace(warm, 4);
  struct sigaction action = {};
  action.sa_handler = onStallSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGUSR2, &action, nullptr);
  const pthread_t main = ::pthread_self();
  stallWatch_ = std::jthread([this, main](std::stop_token stop) {
    using namespace std::chrono;
    std::uint64_t sampledTurn = 0;
    int samples = 0;
    while (!stop.stop_requested()) {
      std::this_thread::sleep_for(5ms);
      const std::int64_t began = turnBeganNs_.load();
      const std::uint64_t turn = turnNumber_.load();
      if (began == 0) continue;
      if (turn != sampledTurn) {
        sampledTurn = turn;
        samples = 0;
      }
      static constexpr std::int64_t kAtMs[] = {30, 100, 300};
      if (samples >= 3) continue;
      const std::int64_t ranMs =
          (duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() - began) / 1'000'000;
      if (ranMs < kAtMs[samples]) continue;
      ++samples;
      ::pthread_kill(main, SIGUSR2);
    }
  });
}

void MainLoopProbe::enteringPoll() {
  turnBeganNs_.store(0);
  if (!turn_.isValid()) return;  // before the loop's first wake-up
  const qint64 took = turn_.elapsed();
  longestInStretch_ = std::max(longestInStretch_, took);
  longestSinceMark_ = std::max(longestSinceMark_, took);
  longest_ = std::max(longest_, took);
  if (tracing_ && took > 16) {
    timespec cpu{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    const double cpuMs = (cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6) - turnCpuMs_;
    std::fprintf(stderr, "main loop: a turn of %lld ms (%.0f ms on the CPU)\n", static_cast<long long>(took),
                 cpuMs);
  }
}

void MainLoopProbe::leftPoll() {
  turn_.start();
  if (!tracing_) return;
  timespec cpu{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  turnCpuMs_ = cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6;
  turnNumber_.fetch_add(1);
  turnBeganNs_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count());
}

}  // namespace orlune

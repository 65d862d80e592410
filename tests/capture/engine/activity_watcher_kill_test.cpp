// The engine killed at random moments: the file stays whole, every block
// reported stored is there, and the next start calls the gap a crash.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "capture/engine/engine_harness.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune::testing {
namespace {

struct KilledRun {
  bool started = false;
  std::vector<std::int64_t> committed;
};

// Starts the driver, waits for "started", lets it run `runFor`, kills it
// and collects what it reported.
KilledRun runAndKill(const std::filesystem::path& database, unsigned seed, std::chrono::microseconds runFor) {
  KilledRun run;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return run;
  const std::string driver = ORLUNE_CAPTURE_KILL_DRIVER;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    const std::string seedText = std::to_string(seed);
    ::execl(driver.c_str(), driver.c_str(), database.c_str(), seedText.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  std::string pending;
  char buffer[4096];
  bool killed = false;
  while (true) {
    const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t newline;
    while ((newline = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      if (line == "started") {
        run.started = true;
      } else if (line.rfind("committed ", 0) == 0) {
        run.committed.push_back(std::stoll(line.substr(10)));
      }
    }
    if (run.started && !killed) {
      std::this_thread::sleep_for(runFor);
      ::kill(child, SIGKILL);
      killed = true;
    }
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return run;
}

int killRuns() {
  if (const char* runs = std::getenv("ORLUNE_CAPTURE_KILL_RUNS")) return std::max(1, std::atoi(runs));
  return 200;
}

TEST(ActivityWatcherKill, KilledAtRandomTheFileStaysWholeAndTheNextStartSeesACrash) {
  std::mt19937 random(20240305);
  std::uniform_int_distribution<int> wait(0, 40'000);
  const int runs = killRuns();
  std::int64_t totalCommitted = 0;
  for (int i = 0; i < runs; ++i) {
    EngineHarness h;
    const std::filesystem::path file = h.database.path();
    const KilledRun run = runAndKill(file, random(), std::chrono::microseconds(wait(random)));
    ASSERT_TRUE(run.started) << "run " << i;

    totalCommitted += static_cast<std::int64_t>(run.committed.size());

    EXPECT_EQ(h.database.text("PRAGMA integrity_check"), "ok") << "run " << i;
    for (const std::int64_t id : run.committed) {
      EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks WHERE id = " + std::to_string(id)), 1)
          << "run " << i << " block " << id;
    }
    const auto heartbeat = h.realStore.captureHeartbeat();
    ASSERT_TRUE(heartbeat) << "run " << i;
    EXPECT_EQ(h.text("SELECT value FROM meta WHERE key = 'captureStopCause'"), "running");
    h.clock.set(*heartbeat + 120'000);
    h.watcher->start();
    EXPECT_EQ(h.count("SELECT COUNT(*) FROM day_events WHERE kind = 'unobserved' AND cause = 'crash' AND "
                      "start_ts = " +
                      std::to_string(*heartbeat)),
              1)
        << "run " << i;
    h.watcher->stop(UnobservedCause::quit);
  }
  EXPECT_GT(totalCommitted, 0) << "some runs should have stored blocks before the kill";
}

}  // namespace
}  // namespace orlune::testing

// Real crashes: a helper program with the real fatal-signal handler dies of
// a bad write, an uncaught exception, a bus error and a stack overflow; its
// records are then collected as the next launch does.
#include "platform/crash_handler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "diagnostics/crash_collector.h"
#include "diagnostics/host_facts.h"
#include "platform/crash_record_folder.h"
#include "platform/crash_record_reader.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths/tree_paths.h"

extern char** environ;

namespace orlune {
namespace {

// The helper's exit: the signal that ended it, or -status when it exited.
int runCrashHelper(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string program = ORLUNE_CRASH_HELPER;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1000;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1001;
  if (WIFSIGNALED(status)) return WTERMSIG(status);
  return -WEXITSTATUS(status);
}

std::vector<DeliveredCrash> collectedCrashes(const std::filesystem::path& folder) {
  std::vector<DeliveredCrash> crashes;
  const CrashCollector collector(
      [&](std::vector<DeliveredCrash> delivered) { crashes = std::move(delivered); });
  collector.collect(
      CrashRecordFolder(folder, osVersionText(hostOsVersion()), hostPlatformArchitecture()).takePending());
  return crashes;
}

std::set<std::string> imagesOf(const CrashSummary& summary) {
  std::set<std::string> images;
  for (const auto& frame : summary.frames) images.insert(frame.image);
  return images;
}

class RealCrashTest : public ::testing::Test {
 protected:
  // The helper's crashes leave no core files (the limit is inherited).
  static void SetUpTestSuite() {
    rlimit noCores{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCores);
  }
  testing::TempDir folder;
};

TEST_F(RealCrashTest, EachCrashBecomesOneSummaryWithItsSignalThreadAndFrames) {
  const struct {
    const char* mode;
    int exitSignal;
    std::int64_t summarySignal;
    const char* thread;
    const char* image;  // the image the crash happened under
  } cases[] = {
      {"segv", SIGSEGV, 11, "crash-worker", "libcrash_helper_faults.so"},
      {"abort-exception", SIGABRT, 6, "thrower", "libc.so.6"},
      {"bus", SIGBUS, 10, "crash_helper", "libcrash_helper_faults.so"},
      {"overflow", SIGSEGV, 11, "crash_helper", "libcrash_helper_faults.so"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const auto scratch = folder / "scratch.bin";
    ASSERT_EQ(runCrashHelper({c.mode, (folder / "records").string(), scratch.string()}), c.exitSignal);

    const auto crashes = collectedCrashes(folder / "records");
    ASSERT_EQ(crashes.size(), 1u);
    const CrashSummary& summary = crashes.front().summary;
    EXPECT_EQ(summary.signal, c.summarySignal);
    EXPECT_EQ(summary.threadName, c.thread);
    EXPECT_EQ(summary.appVersion, "1.2.3");
    EXPECT_EQ(summary.appBuild, "45");
    EXPECT_NE(summary.macOSVersion, "");
    EXPECT_TRUE(summary.crashedAt);
    ASSERT_FALSE(summary.frames.empty());
    EXPECT_EQ(summary.frames.front().image, c.image);
    const auto images = imagesOf(summary);
    if (std::string(c.mode) == "overflow") {
      // Recorded on the alternate stack: the innermost 64 frames, all of the
      // runaway recursion.
      EXPECT_EQ(images, std::set<std::string>{c.image});
      EXPECT_EQ(summary.frames.size(), CrashSummary::kMaxFrames);
    } else {
      EXPECT_TRUE(images.count("crash_helper")) << summary.frames.size() << " frames";
    }
    if (c.exitSignal == SIGABRT) {
      EXPECT_EQ(summary.exceptionMessage, "cannot open [redacted]");
      EXPECT_TRUE(images.count("libcrash_helper_faults.so"));
    } else {
      EXPECT_EQ(summary.exceptionMessage, std::nullopt);
    }
    // Taken once: the record is gone.
    EXPECT_TRUE(collectedCrashes(folder / "records").empty());
  }
}

TEST_F(RealCrashTest, ARunWithoutACrashLeavesNothing) {
  ASSERT_EQ(runCrashHelper({"clean", (folder / "records").string()}), 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder / "records"));
  EXPECT_TRUE(collectedCrashes(folder / "records").empty());
}

TEST(CrashHandlerTest, OneHandlerWithAPrivateLockedFile) {
  testing::TempDir folder;
  auto handler = CrashHandler::install(folder / "app", {"1.0", "1"});
  ASSERT_TRUE(handler);
  EXPECT_EQ(CrashHandler::install(folder / "app", {"1.0", "1"}), nullptr);
  struct stat info {};
  ASSERT_EQ(::stat(handler->recordPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((folder / "app").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // The running process's own record is never taken.
  EXPECT_TRUE(CrashRecordFolder(folder / "app", "1.0.0", "x86_64").takePending().empty());
  EXPECT_TRUE(std::filesystem::exists(handler->recordPath()));

  const auto path = handler->recordPath();
  handler.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(CrashHandler::install(folder / "app", {"1.0", "1"}));
}

}  // namespace
}  // namespace orlune

// A start whose data folder an instance holds that it cannot reach: one of
// another session (its own display and session bus, the data folder shared),
// or one of this session that does not answer. The built app is run for
// real both times.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "running_app.h"
#include "testing/desktop_services.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kHeldMessage =
    "Orlune is already running with this data folder in another session, or it is not responding. "
    "Quit it there, then start Orlune again.\n";

std::string heldFileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> heldFolderEntries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.insert(std::filesystem::relative(entry.path(), folder).string());
  return names;
}

// Whether a lock of the test's own on the file is refused: someone holds it.
bool lockHeldByAnother(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

ino_t heldInode(const std::filesystem::path& file) {
  struct stat info = {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(HeldDataFolderTest, AStartThatCannotReachTheHolderSaysSoAndFailsLeavingTheFolderAlone) {
  enum class Holder { anotherSession, notAnswering };
  struct Case {
    const char* name;
    Holder holder;
  };
  for (const Case& c : {Case{"held from another session", Holder::anotherSession},
                        Case{"held by an instance that does not answer", Holder::notAnswering}}) {
    SCOPED_TRACE(c.name);
    RunningAppSession session;
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
    // The other login: a display and a session bus of its own.
    std::optional<TestDesktop> otherDesktop;
    std::optional<TestBus> otherBus;
    if (c.holder == Holder::anotherSession) {
      otherDesktop.emplace();
      if (!otherDesktop->available()) GTEST_SKIP() << otherDesktop->unavailable();
      otherBus.emplace();
      if (!otherBus->available()) GTEST_SKIP() << otherBus->unavailable();
    }

    session.prepareDatabase([](const std::filesystem::path& file) {
      EXPECT_EQ(
          runningAppSql(file, "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1')"),
          "");
    });
    auto first = session.startApp();
    ASSERT_GT(first.pid(), 0);
    ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
    const auto folder = session.database().parent_path();
    const auto lock = folder / "orlune.lock";
    const auto entriesBefore = heldFolderEntries(folder);
    const ino_t lockInode = heldInode(lock);
    ASSERT_TRUE(lockHeldByAnother(lock));

    std::map<std::string, std::string> extra = {{"QT_QPA_PLATFORM", "xcb"}};
    if (c.holder == Holder::anotherSession) {
      extra["DISPLAY"] = otherDesktop->display();
      extra["DBUS_SESSION_BUS_ADDRESS"] = otherBus->address();
    } else {
      ASSERT_EQ(::kill(first.pid(), SIGSTOP), 0);
    }
    const auto out = session.dir.path() / "second.out";
    const auto err = session.dir.path() / "second.err";
    auto second = ChildProcess::start(
        {"/bin/sh", "-c", "exec \"$0\" >\"$1\" 2>\"$2\"", ORLUNE_APP_BINARY, out.string(), err.string()},
        session.environment(extra));
    ASSERT_GT(second.pid(), 0);
    const int secondPid = second.pid();
    const auto status = second.wait(60s);
    if (c.holder == Holder::notAnswering) ::kill(first.pid(), SIGCONT);

    ASSERT_TRUE(status.has_value()) << "the second start is still running";
    EXPECT_EQ(*status, 1) << heldFileText(err);
    EXPECT_EQ(heldFileText(err), kHeldMessage);
    EXPECT_EQ(heldFileText(out), "");
    // It left nothing behind (no crash record of its own) and took nothing:
    // the lock file is the same one, still held by the first.
    const std::string ownRecord = "crash-" + std::to_string(secondPid) + "-";
    for (const auto& name : heldFolderEntries(folder)) EXPECT_FALSE(name.starts_with(ownRecord)) << name;
    EXPECT_EQ(heldFolderEntries(folder), entriesBefore);
    EXPECT_EQ(heldInode(lock), lockInode);
    EXPECT_TRUE(lockHeldByAnother(lock));

    // The first goes on recording and ends as it always does.
    EXPECT_TRUE(first.running());
    EXPECT_EQ(session.stopCause(), "running");
    ASSERT_EQ(::kill(first.pid(), SIGTERM), 0);
    EXPECT_EQ(first.wait(30s), 0) << session.appOutput();
    EXPECT_EQ(session.stopCause(), "quit");
  }
}

}  // namespace
}  // namespace orlune::testing

// The built app records onto a small file system of its own (a tmpfs
// mounted over its data folder in a private mount namespace, so nothing
// leaks to the machine) that is then filled up.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "running_app.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::int64_t fullDiskNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Why a private mount namespace with a tmpfs cannot be had here, or "".
std::string cannotMount() {
  if (!findProgram("unshare") || !findProgram("nsenter"))
    return "unshare and nsenter (util-linux) are not installed";
  auto probe =
      ChildProcess::start({"unshare", "-m", "--propagation", "private", "/bin/sh", "-c",
                           "d=$(mktemp -d) && mount -t tmpfs -o size=1m none \"$d\" && umount \"$d\" && "
                           "rmdir \"$d\""});
  if (probe.wait(20s) != 0)
    return "this machine does not allow a private mount namespace with a tmpfs (needs root)";
  return {};
}

// Lines of a query's answer, read inside the app's mount namespace by the
// SQLite shell (SQLite itself would resolve /proc/<pid>/root to the test's
// own root).
std::vector<std::string> insideRows(pid_t pid, const fs::path& file, const std::string& sql,
                                    const fs::path& scratch) {
  auto shell = ChildProcess::start({"/bin/sh", "-c",
                                    "exec nsenter -t \"$0\" -m -- sqlite3 -readonly -batch -noheader -cmd "
                                    "'.timeout 2000' \"$1\" \"$2\" > \"$3\" 2>/dev/null",
                                    std::to_string(pid), file.string(), sql, scratch.string()});
  std::vector<std::string> lines;
  if (shell.wait(20s) != 0) return lines;
  std::ifstream in(scratch);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The app's log as the system journal would receive it: a datagram socket
// that the app's namespace finds at the journal's address.
class JournalSocket {
 public:
  explicit JournalSocket(const fs::path& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    timeval wait{0, 200'000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    thread_ = std::thread([this] {
      std::vector<char> buffer(64 * 1024);
      while (!stop_) {
        const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (got <= 0) continue;
        const std::string datagram(buffer.data(), static_cast<std::size_t>(got));
        for (std::size_t at = 0; at < datagram.size();) {
          const std::size_t end = datagram.find('\n', at);
          const std::string line =
              datagram.substr(at, end == std::string::npos ? std::string::npos : end - at);
          if (line.rfind("MESSAGE=", 0) == 0) {
            std::lock_guard lock(mutex_);
            messages_.push_back(line.substr(8));
          }
          if (end == std::string::npos) break;
          at = end + 1;
        }
      }
    });
  }
  ~JournalSocket() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  const fs::path& path() const { return path_; }
  int count(const std::string& part) {
    std::lock_guard lock(mutex_);
    int found = 0;
    for (const auto& message : messages_) found += message.find(part) != std::string::npos;
    return found;
  }
  std::string text() {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& message : messages_) all += message + "\n";
    return all;
  }

 private:
  fs::path path_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::thread thread_;
  std::vector<std::string> messages_;
};

// A full disk is said at once (one notification, one line of the log) and
// no block is committed while it lasts; the blocks held meanwhile are
// written, in order and without a gap, as soon as there is space again.
TEST(FullDiskRecordingTest, AFullDiskIsSaidOnceAndWhatWaitsIsWrittenWhenSpaceReturns) {
  RunningAppSession session;
  if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
  if (const std::string why = cannotMount(); !why.empty()) GTEST_SKIP() << why;
  RunningAppNotifications notifications(session.sessionBus.address());
  ASSERT_TRUE(notifications.ready());
  session.prepareDatabase();
  const fs::path data = session.database().parent_path();
  const fs::path prepared = session.dir.path() / "prepared.db";
  fs::rename(session.database(), prepared);

  RunningAppWindows windows(session.desktop.display());
  ASSERT_TRUE(windows.ok());
  std::vector<std::string> shown;
  for (const char* title : {"Quarterly plan.txt", "Build log.txt", "Release notes.txt"})
    shown.push_back(windows.create(title, "orlune-editor", "OrluneEditor"));
  ASSERT_TRUE(session.activate(shown[0]));
  int next = 0;
  const auto stretch = [&] {
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(session.activate(shown[++next % shown.size()]));
      std::this_thread::sleep_for(2s);
    }
  };

  // The data folder becomes a 16 MB file system in the app's own mount
  // namespace; the test reaches it through the app's /proc root.
  // Its log reaches the test through the system journal's socket there.
  const fs::path output = session.dir.path() / "app.log";
  JournalSocket log(session.dir.path() / "journal.socket");
  const std::string script =
      "mount -t tmpfs -o size=16m,mode=0700 orlune-test \"$1\" && cp \"$2\" \"$1/journal.db\" && "
      "mount -t tmpfs -o mode=0755 orlune-run /run/systemd && mkdir /run/systemd/journal && "
      ": > /run/systemd/journal/socket && mount --bind \"$5\" /run/systemd/journal/socket && "
      "exec \"$3\" >>\"$4\" 2>&1";
  auto app = ChildProcess::start(
      {"unshare", "-m", "--propagation", "private", "/bin/sh", "-c", script, "sh", data.string(),
       prepared.string(), ORLUNE_APP_BINARY, output.string(), log.path().string()},
      session.environment());
  ASSERT_GT(app.pid(), 0);
  const fs::path inside = fs::path("/proc/" + std::to_string(app.pid()) + "/root" + data.string());
  const fs::path journal = data / "journal.db";  // inside the namespace
  const fs::path scratch = session.dir.path() / "answer.txt";
  const auto rows = [&](const std::string& sql) { return insideRows(app.pid(), journal, sql, scratch); };
  const auto stopCause = [&] {
    const auto found = rows("SELECT value FROM meta WHERE key = 'captureStopCause'");
    return found.empty() ? std::string() : found.front();
  };
  const auto count = [&](const std::string& sql) {
    const auto found = rows(sql);
    return found.empty() ? -1 : std::stoi(found.front());
  };
  ASSERT_TRUE(runningAppEventually([&] { return stopCause() == "running"; }, 60s)) << session.appOutput();
  stretch();
  ASSERT_GT(count("SELECT COUNT(*) FROM blocks"), 0) << session.appOutput();

  // Fill it.
  {
    std::ofstream filler(inside / "filler", std::ios::binary);
    const std::string chunk(64 * 1024, '\0');
    while (filler.write(chunk.data(), static_cast<std::streamsize>(chunk.size())) && filler.flush()) {
    }
  }
  const std::int64_t filledAt = fullDiskNowMs();
  stretch();
  stretch();
  const std::string title = "Orlune can\xE2\x80\x99t save your recording";
  EXPECT_TRUE(runningAppEventually([&] { return notifications.count(title) == 1; }, 10s))
      << session.appOutput();
  EXPECT_EQ(notifications.count(title), 1);
  ASSERT_FALSE(notifications.posted().empty());
  EXPECT_NE(notifications.posted().back().body.find("the disk is full"), std::string::npos);
  EXPECT_EQ(count("SELECT COUNT(*) FROM blocks WHERE start_ts >= " + std::to_string(filledAt + 1'000)), 0)
      << "committed while the disk was full";
  EXPECT_EQ(log.count("Recording cannot be saved: the disk is full"), 1) << log.text();

  // Space comes back: what waits is written within seconds.
  const std::int64_t freedAt = fullDiskNowMs();
  fs::remove(inside / "filler");
  EXPECT_TRUE(runningAppEventually(
      [&] {
        return count("SELECT COUNT(*) FROM blocks WHERE start_ts >= " + std::to_string(filledAt) +
                     " AND start_ts < " + std::to_string(freedAt)) >= 4;
      },
      15s))
      << session.appOutput();
  stretch();
  // One line when saving failed, one when it worked again: none per retry.
  EXPECT_EQ(log.count("Recording is saved again after"), 1) << log.text();
  EXPECT_EQ(log.count("Recording "), 2) << log.text();
  EXPECT_EQ(count("SELECT COUNT(*) FROM day_events WHERE kind = 'unobserved' AND start_ts >= " +
                  std::to_string(filledAt - 60'000)),
            0)
      << "a gap where the held blocks are";
  EXPECT_EQ(count("SELECT COUNT(*) FROM blocks a JOIN blocks b ON a.id < b.id AND a.start_ts < b.end_ts AND "
                  "b.start_ts < a.end_ts"),
            0);
  EXPECT_EQ(rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  // Checked before the end: the file system goes with the app's namespace.
  ::kill(app.pid(), SIGTERM);
  EXPECT_EQ(app.wait(30s), 0) << session.appOutput();
}

}  // namespace
}  // namespace orlune::testing

#include "platform/calendar_reader_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "platform/companion_program.h"

extern char** environ;

namespace orlune {

namespace {

constexpr std::size_t kReaderErrorLineBytes = 200;
constexpr std::size_t kReaderErrorLines = 100;

void closeReaderFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Resident bytes of a process, from the second field of /proc/<pid>/statm.
std::uint64_t readerResidentBytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  std::uint64_t size = 0;
  std::uint64_t resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

std::filesystem::path defaultCalendarReaderProgram() { return companionProgram("orlune-calendar-reader"); }

std::unique_ptr<CalendarReaderProcess> CalendarReaderProcess::start(const std::filesystem::path& program,
                                                                    const Limits& limits, int cancelFd) {
  int channel[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return nullptr;
  int errors[2] = {-1, -1};
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    closeReaderFd(channel[0]);
    closeReaderFd(channel[1]);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, channel[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  const std::string path = program.string();
  std::vector<std::string> arguments{path, "--parent=" + std::to_string(::getpid()),
                                     "--cpu-seconds=" + std::to_string(limits.cpuSeconds),
                                     "--address-space=" + std::to_string(limits.addressSpaceBytes)};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  closeReaderFd(channel[1]);
  closeReaderFd(errors[1]);
  if (spawned != 0) {
    closeReaderFd(channel[0]);
    closeReaderFd(errors[0]);
    return nullptr;
  }
  ::fcntl(channel[0], F_SETFL, ::fcntl(channel[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(errors[0], F_SETFL, ::fcntl(errors[0], F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<CalendarReaderProcess>(
      new CalendarReaderProcess(pid, channel[0], errors[0], cancelFd, limits.residentBytes));
}

CalendarReaderProcess::CalendarReaderProcess(pid_t pid, int channel, int errors, int cancelFd,
                                             std::uint64_t residentBytes)
    : pid_(pid), channel_(channel), errors_(errors), cancelFd_(cancelFd), residentBytes_(residentBytes) {}

CalendarReaderProcess::~CalendarReaderProcess() {
  kill();
  closeReaderFd(channel_);
  closeReaderFd(errors_);
}

void CalendarReaderProcess::kill() {
  if (pid_ <= 0) return;
  // The child is ours and not yet reaped, so the pid cannot name another process.
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  readErrors();
}

void CalendarReaderProcess::setMemoryCheckInterval(std::chrono::milliseconds interval) {
  memoryCheckInterval_ = interval;
  nextMemoryCheck_ = std::min(nextMemoryCheck_, lastMemoryCheck_ + interval);
}

bool CalendarReaderProcess::overMemory() {
  if (residentBytes_ == 0 || pid_ <= 0) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextMemoryCheck_) return false;
  lastMemoryCheck_ = now;
  nextMemoryCheck_ = now + memoryCheckInterval_;
  return readerResidentBytes(pid_) > residentBytes_;
}

void CalendarReaderProcess::readErrors() {
  if (errors_ < 0) return;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(errors_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    errorText_.append(buffer.data(), static_cast<std::size_t>(n));
    std::size_t newline;
    while ((newline = errorText_.find('\n')) != std::string::npos) {
      if (errorLines_.size() < kReaderErrorLines) {
        errorLines_.push_back(errorText_.substr(0, std::min(newline, kReaderErrorLineBytes)));
      }
      errorText_.erase(0, newline + 1);
    }
    // A line without end is kept only up to its first bytes.
    if (errorText_.size() > kReaderErrorLineBytes) errorText_.resize(kReaderErrorLineBytes);
  }
}

std::vector<std::string> CalendarReaderProcess::takeErrorLines() {
  readErrors();
  if (pid_ <= 0 && !errorText_.empty()) {
    if (errorLines_.size() < kReaderErrorLines) errorLines_.push_back(errorText_);
    errorText_.clear();
  }
  std::vector<std::string> lines;
  lines.swap(errorLines_);
  return lines;
}

CalendarReaderProcess::Wait CalendarReaderProcess::wait(short events,
                                                        std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (overMemory()) {
      kill();
      return Wait::overMemory;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return Wait::timedOut;
    auto timeout =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1);
    if (residentBytes_ != 0 && pid_ > 0) {
      timeout = std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(nextMemoryCheck_ - now));
    }
    const int wake = events == POLLIN ? wakeFd_ : -1;
    std::array<pollfd, 4> fds{pollfd{channel_, events, 0}, pollfd{errors_, POLLIN, 0},
                              pollfd{cancelFd_, POLLIN, 0}, pollfd{wake, POLLIN, 0}};
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
    if (ready < 0 && errno != EINTR) return Wait::broken;
    if (ready <= 0) continue;
    // The child is at work: its size is read again soon, however long the
    // quiet interval.
    if (fds[0].revents != 0 || fds[1].revents != 0) {
      nextMemoryCheck_ = std::min(nextMemoryCheck_, lastMemoryCheck_ + kBusyMemoryCheckInterval);
      if (overMemory()) {
        kill();
        return Wait::overMemory;
      }
    }
    if (fds[2].revents != 0) return Wait::cancelled;
    if (fds[3].revents != 0) return Wait::woken;
    if (fds[1].revents != 0) {
      readErrors();
      if ((fds[1].revents & POLLIN) == 0) {
        closeReaderFd(errors_);  // closed by the child
      }
    }
    if (fds[0].revents != 0) return Wait::frame;
  }
}

CalendarReaderProcess::Wait CalendarReaderProcess::send(std::string_view bytes,
                                                        std::chrono::steady_clock::time_point deadline) {
  while (!bytes.empty()) {
    const Wait ready = wait(POLLOUT, deadline);
    if (ready != Wait::frame) return ready;
    const ssize_t sent = ::send(channel_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent <= 0) return Wait::ended;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return Wait::frame;
}

CalendarReaderProcess::Wait CalendarReaderProcess::next(IcalendarFrame& frame,
                                                        std::chrono::steady_clock::time_point deadline) {
  std::array<char, 64 * 1024> buffer{};
  for (;;) {
    if (auto whole = splitter_.next()) {
      frame = std::move(*whole);
      return Wait::frame;
    }
    if (splitter_.broken()) return Wait::broken;
    if (outputEnded_) return Wait::ended;
    const Wait ready = wait(POLLIN, deadline);
    if (ready != Wait::frame) return ready;
    const ssize_t n = ::recv(channel_, buffer.data(), buffer.size(), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      outputEnded_ = true;
      continue;
    }
    splitter_.append(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
}

}  // namespace orlune

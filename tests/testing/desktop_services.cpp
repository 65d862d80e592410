#include "testing/desktop_services.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace orlune::testing {
namespace {

using namespace std::chrono_literals;

// A test's shard (CTest runs a binary's tests in shards through these) is
// never its children's: a test binary started again as a child runs the
// tests its filter names, whichever shard they fall in.
bool isShardVariable(const std::string& name) {
  return name == "GTEST_TOTAL_SHARDS" || name == "GTEST_SHARD_INDEX" || name == "GTEST_SHARD_STATUS_FILE";
}

std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> out;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string::npos && extra.contains(text.substr(0, equals))) continue;
    if (equals != std::string::npos && isShardVariable(text.substr(0, equals))) continue;
    out.push_back(text);
  }
  for (const auto& [name, value] : extra) out.push_back(name + "=" + value);
  return out;
}

bool waitForSocket(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

}  // namespace

std::optional<std::string> findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view list = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!list.empty()) {
    const auto colon = list.find(':');
    const std::string candidate = std::string(list.substr(0, colon)) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return std::nullopt;
}

ChildProcess ChildProcess::start(const std::vector<std::string>& argv,
                                 const std::map<std::string, std::string>& extraEnvironment, int passFd) {
  ChildProcess child;
  if (argv.empty()) return child;
  const auto program =
      argv.front().front() == '/' ? std::optional<std::string>(argv.front()) : findProgram(argv.front());
  if (!program) return child;
  // Everything the child needs is prepared before fork: after it, only
  // async-signal-safe calls.
  std::vector<std::string> environment = mergedEnvironment(extraEnvironment);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> arguments = argv;
  std::vector<char*> args;
  for (auto& argument : arguments) args.push_back(argument.data());
  args.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return child;
  if (pid == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    // Close every inherited descriptor but the one passed on.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != passFd) ::close(fd);
    }
    if (passFd >= 0) ::fcntl(passFd, F_SETFD, 0);
    ::execve(program->c_str(), args.data(), envp.data());
    ::_exit(127);
  }
  child.pid_ = pid;
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    stop();
    pid_ = other.pid_;
    other.pid_ = -1;
  }
  return *this;
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
  return std::nullopt;
}

void ChildProcess::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  if (!wait(3000ms) && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

TestDesktop::TestDesktop() {
  const auto xvfb = findProgram("Xvfb");
  if (!xvfb) {
    unavailable_ = "Xvfb is not installed";
    return;
  }
  // Each test process takes a display numbered after its own process id, so
  // parallel tests never race for the same one; a number in use (by anyone)
  // makes Xvfb stop at once and the next is tried.
  std::string number;
  for (int attempt = 0; attempt < 8 && number.find('\n') == std::string::npos; ++attempt) {
    number.clear();
    const int candidate = 1000 + static_cast<int>((::getpid() * 8 + attempt) % 60000);
    int fds[2];
    if (::pipe(fds) != 0) break;
    server_ =
        ChildProcess::start({*xvfb, ":" + std::to_string(candidate), "-displayfd", std::to_string(fds[1]),
                             "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"},
                            {}, fds[1]);
    ::close(fds[1]);
    pollfd pfd{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      if (::poll(&pfd, 1, 100) > 0) {
        char buffer[32];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
      }
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) server_.stop();
  }
  if (number.find('\n') == std::string::npos) {
    unavailable_ = "Xvfb did not start";
    return;
  }
  display_ = ":" + number.substr(0, number.find('\n'));
  if (!findProgram("openbox")) {
    unavailable_ = "openbox is not installed";
    return;
  }
  windowManager_ = ChildProcess::start({"openbox", "--sm-disable"}, {{"DISPLAY", display_}});
  // The window manager is ready when it owns the screen's manager selection.
  const auto wmDeadline = std::chrono::steady_clock::now() + 10s;
  bool ready = false;
  while (std::chrono::steady_clock::now() < wmDeadline) {
    // xprop succeeds even when the property is missing: look for the window.
    auto check = ChildProcess::start(
        {"sh", "-c", "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"}, {{"DISPLAY", display_}});
    if (check.wait(5s) == 0) {
      ready = true;
      break;
    }
    std::this_thread::sleep_for(50ms);
  }
  if (!ready) unavailable_ = "openbox did not start on " + display_;
  if (!findProgram("xdotool")) unavailable_ = "xdotool is not installed";
}

TestDesktop::~TestDesktop() {
  windowManager_.stop();
  server_.stop();
}

bool TestDesktop::run(const std::vector<std::string>& argv) {
  auto child = ChildProcess::start(argv, {{"DISPLAY", display_}});
  return child.wait(10s) == 0;
}

bool TestDesktop::activate(const std::string& namePattern) {
  const auto deadline = std::chrono::steady_clock::now() + 40s;
  do {
    auto child = ChildProcess::start(
        {"xdotool", "search", "--sync", "--onlyvisible", "--name", namePattern, "windowactivate", "--sync"},
        {{"DISPLAY", display_}});
    if (child.wait(5s) == 0) return true;
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

TestAudioServer::TestAudioServer() {
  const auto pulseaudio = findProgram("pulseaudio");
  if (!pulseaudio) {
    unavailable_ = "pulseaudio is not installed";
    return;
  }
  char pattern[] = "/tmp/orlune-audio-XXXXXX";
  if (!::mkdtemp(pattern)) {
    unavailable_ = "no temporary folder";
    return;
  }
  dir_ = pattern;
  const auto socket = dir_ / "native";
  address_ = "unix:" + socket.string();
  std::filesystem::create_directories(dir_ / "runtime");
  std::filesystem::create_directories(dir_ / "state");
  std::ofstream(dir_ / "default.pa") << "load-module module-null-sink sink_name=test_sink\n"
                                        "set-default-sink test_sink\n"
                                        "load-module module-native-protocol-unix auth-anonymous=1 socket="
                                     << socket.string() << "\n";
  server_ = ChildProcess::start(
      {*pulseaudio, "--daemonize=no", "-n", "--file=" + (dir_ / "default.pa").string(), "--exit-idle-time=-1",
       "--use-pid-file=no", "--system=no", "--disallow-exit", "--log-target=stderr", "--disable-shm=yes"},
      {{"XDG_RUNTIME_DIR", (dir_ / "runtime").string()},
       {"PULSE_STATE_PATH", (dir_ / "state").string()},
       {"HOME", dir_.string()},
       {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
  if (!waitForSocket(socket, 15s) || !server_.running()) {
    unavailable_ = "pulseaudio did not start (no audio server can run here)";
    server_.stop();
  }
}

TestAudioServer::~TestAudioServer() {
  server_.stop();
  std::error_code error;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, error);
}

std::map<std::string, std::string> TestAudioServer::clientEnvironment() const {
  return {{"PULSE_SERVER", address_}, {"PULSE_RUNTIME_PATH", (dir_ / "runtime").string()}};
}

TestBus::TestBus(bool restartable) : TestBus(Options{restartable, {}, {}}) {}

TestBus::TestBus(const Options& options)
    : restartable_(options.restartable), environment_(options.environment) {
  char pattern[] = "/tmp/orlune-bus-XXXXXX";
  if (!::mkdtemp(pattern)) {
    unavailable_ = "no temporary folder";
    return;
  }
  dir_ = pattern;
  const std::string listen =
      restartable_ ? "unix:path=" + (dir_ / "bus").string() : "unix:dir=" + dir_.string();
  std::string services;
  for (const auto& folder : options.serviceFolders)
    services += "<servicedir>" + folder.string() + "</servicedir>";
  std::ofstream(dir_ / "bus.conf")
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
         "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig><type>session</type><listen>"
      << listen << "</listen><auth>EXTERNAL</auth>" << services
      << "<policy context=\"default\">"
         "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
         "<allow own=\"*\"/></policy></busconfig>\n";
  if (!start() && unavailable_.empty()) unavailable_ = "dbus-daemon did not start";
}

bool TestBus::start() {
  const auto daemon = findProgram("dbus-daemon");
  if (!daemon) {
    unavailable_ = "dbus-daemon is not installed";
    return false;
  }
  if (dir_.empty() || (daemon_.pid() > 0 && !restartable_)) return false;
  daemon_.stop();
  if (restartable_) {
    std::error_code error;
    std::filesystem::remove(dir_ / "bus", error);  // the socket of the bus before
  }
  int fds[2];
  if (::pipe(fds) != 0) return false;
  daemon_ = ChildProcess::start({*daemon, "--config-file=" + (dir_ / "bus.conf").string(), "--nofork",
                                 "--nopidfile", "--print-address=" + std::to_string(fds[1])},
                                environment_, fds[1]);
  ::close(fds[1]);
  std::string text;
  pollfd pfd{fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    if (::poll(&pfd, 1, 100) > 0) {
      char buffer[512];
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fds[0]);
  if (text.find('\n') == std::string::npos) {
    daemon_.stop();
    return false;
  }
  address_ = restartable_ ? "unix:path=" + (dir_ / "bus").string() : text.substr(0, text.find('\n'));
  return true;
}

void TestBus::stop() { daemon_.stop(); }

TestBus::~TestBus() {
  daemon_.stop();
  std::error_code error;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, error);
}

}  // namespace orlune::testing

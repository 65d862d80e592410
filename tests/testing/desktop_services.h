#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orlune::testing {

// A child program of a test: started with its own process group, killed
// (SIGTERM, then SIGKILL) when the object goes, and killed by the kernel
// if the test process dies first.
class ChildProcess {
 public:
  ChildProcess() = default;
  // Returns a stopped object (pid() < 0) when the program cannot start.
  // `extraEnvironment` entries replace the test's own.
  static ChildProcess start(const std::vector<std::string>& argv,
                            const std::map<std::string, std::string>& extraEnvironment = {}, int passFd = -1);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ~ChildProcess();
  pid_t pid() const { return pid_; }
  bool running();
  void stop();
  // Waits for the program to end on its own; its exit status, or nullopt.
  std::optional<int> wait(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
};

// The full path of a program on PATH, or nullopt.
std::optional<std::string> findProgram(const std::string& name);

// A private X server (Xvfb on a display it picks itself) with the openbox
// window manager, for tests that need a real desktop. Skipped tests say
// why through `unavailable()`.
class TestDesktop {
 public:
  TestDesktop();
  ~TestDesktop();
  TestDesktop(const TestDesktop&) = delete;
  TestDesktop& operator=(const TestDesktop&) = delete;

  bool available() const { return unavailable_.empty(); }
  const std::string& unavailable() const { return unavailable_; }
  const std::string& display() const { return display_; }  // ":N"
  // The X server's process (to stop and continue it).
  pid_t serverPid() const { return server_.pid(); }
  // Runs a program against the display and waits for it (at most 10 s);
  // true when it exited with status 0.
  bool run(const std::vector<std::string>& argv);
  // Brings the visible window whose name matches `namePattern` (a regular
  // expression, as xdotool takes it) to the front and waits until it is; asks
  // again while the window manager has not given it the focus (a window still
  // mapping, or a request lost on a loaded machine), for at most 40 s.
  bool activate(const std::string& namePattern);

 private:
  std::string display_;
  std::string unavailable_;
  ChildProcess server_;
  ChildProcess windowManager_;
};

// A private PulseAudio server with a null sink, reached through a socket
// in a temporary folder. The address is "unix:<path>".
class TestAudioServer {
 public:
  TestAudioServer();
  ~TestAudioServer();
  TestAudioServer(const TestAudioServer&) = delete;
  TestAudioServer& operator=(const TestAudioServer&) = delete;

  bool available() const { return unavailable_.empty(); }
  const std::string& unavailable() const { return unavailable_; }
  const std::string& address() const { return address_; }
  std::map<std::string, std::string> clientEnvironment() const;

 private:
  std::filesystem::path dir_;
  std::string address_;
  std::string unavailable_;
  ChildProcess server_;
};

// A private message bus (dbus-daemon) that anyone may own names on. A
// restartable one listens at a fixed socket path, named by its address
// without the server's id, so that it can be stopped and started again at
// the same address (as a session's bus restarted by its service manager).
//
// With service folders it starts the services their files name when a name
// is first asked for, in its own environment with `environment` added.
class TestBus {
 public:
  struct Options {
    bool restartable = false;
    std::vector<std::filesystem::path> serviceFolders;
    std::map<std::string, std::string> environment;
  };
  explicit TestBus(bool restartable = false);
  explicit TestBus(const Options& options);
  ~TestBus();
  TestBus(const TestBus&) = delete;
  TestBus& operator=(const TestBus&) = delete;

  bool available() const { return unavailable_.empty(); }
  const std::string& unavailable() const { return unavailable_; }
  const std::string& address() const { return address_; }
  // Ends the bus: every connection to it breaks.
  void stop();
  // A new bus at the same address (restartable ones only); true when it runs.
  bool start();

 private:
  std::filesystem::path dir_;
  std::string address_;
  std::string unavailable_;
  bool restartable_ = false;
  std::map<std::string, std::string> environment_;
  ChildProcess daemon_;
};

}  // namespace orlune::testing

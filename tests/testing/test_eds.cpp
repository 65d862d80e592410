#include "testing/test_eds.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace orlune::testing {

namespace fs = std::filesystem;

namespace {
using namespace std::chrono_literals;

constexpr const char* kRegistryProgram = "/usr/libexec/evolution-source-registry";
constexpr const char* kCalendarFactoryProgram = "/usr/libexec/evolution-calendar-factory";
constexpr const char* kCalendarFactoryName = "org.gnome.evolution.dataserver.Calendar8";

void writeServiceFile(const fs::path& folder, const std::string& name, const std::string& program) {
  std::ofstream(folder / (name + ".service"))
      << "[D-BUS Service]\nName=" << name << "\nExec=" << program << "\n";
}

// The parent process of a process, from /proc.
std::optional<pid_t> parentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(close + 2));
  char state = 0;
  long parent = 0;
  if (!(rest >> state >> parent)) return std::nullopt;
  return static_cast<pid_t>(parent);
}

}  // namespace

namespace {

// Why the service cannot be had here; empty when it can.
std::string testEdsMissing(const fs::path& clientProgram) {
  for (const char* program : {kRegistryProgram, kCalendarFactoryProgram}) {
    if (::access(program, X_OK) != 0)
      return std::string(program) + " is not installed (evolution-data-server)";
  }
  if (::access(clientProgram.c_str(), X_OK) != 0)
    return "the calendar test client was not built (libecal2.0-dev missing)";
  return {};
}

void makeTestEdsFolders(const fs::path& dir) {
  for (const char* folder : {"home", "config", "data", "cache", "runtime", "services"}) {
    fs::create_directories(dir / folder);
  }
  ::chmod((dir / "runtime").c_str(), 0700);
}

}  // namespace

TestEds::TestEds(fs::path clientProgram, std::string busAddress)
    : clientProgram_(std::move(clientProgram)), busAddress_(std::move(busAddress)) {
  unavailable_ = testEdsMissing(clientProgram_);
  if (!unavailable_.empty()) return;
  makeTestEdsFolders(dir_.path());
  const auto variables = environment();
  registry_ = ChildProcess::start({kRegistryProgram}, variables);
  factory_ = ChildProcess::start({kCalendarFactoryProgram}, variables);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while ((!ownerOf("org.gnome.evolution.dataserver.Sources5") || !ownerOf(kCalendarFactoryName)) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  if (!ownerOf("org.gnome.evolution.dataserver.Sources5") || !ownerOf(kCalendarFactoryName))
    unavailable_ = "the calendar service did not start";
}

TestEds::TestEds(fs::path clientProgram) : clientProgram_(std::move(clientProgram)) {
  unavailable_ = testEdsMissing(clientProgram_);
  if (!unavailable_.empty()) return;
  makeTestEdsFolders(dir_.path());
  writeServiceFile(dir_ / "services", "org.gnome.evolution.dataserver.Sources5", kRegistryProgram);
  writeServiceFile(dir_ / "services", kCalendarFactoryName, kCalendarFactoryProgram);
  TestBus::Options options;
  options.serviceFolders = {dir_ / "services"};
  options.environment = environment();
  options.environment.erase("DBUS_SESSION_BUS_ADDRESS");
  bus_ = std::make_unique<TestBus>(options);
  if (!bus_->available()) {
    unavailable_ = bus_->unavailable();
    return;
  }
  busAddress_ = bus_->address();
}

TestEds::~TestEds() {
  if (bus_) {
    // The services the bus started.
    for (const char* name : {kCalendarFactoryName, "org.gnome.evolution.dataserver.Sources5"}) {
      if (auto pid = ownerOf(name)) ::kill(*pid, SIGTERM);
    }
  }
  factory_.stop();
  registry_.stop();
  bus_.reset();
}

std::map<std::string, std::string> TestEds::environment() const {
  std::map<std::string, std::string> environment{
      {"HOME", (dir_ / "home").string()},
      {"XDG_CONFIG_HOME", (dir_ / "config").string()},
      {"XDG_DATA_HOME", (dir_ / "data").string()},
      {"XDG_CACHE_HOME", (dir_ / "cache").string()},
      {"XDG_RUNTIME_DIR", (dir_ / "runtime").string()},
      {"GSETTINGS_BACKEND", "keyfile"},  // shared by the service and its clients
  };
  if (!busAddress_.empty()) environment["DBUS_SESSION_BUS_ADDRESS"] = busAddress_;
  return environment;
}

void TestEds::useInThisProcess() const {
  for (const auto& [name, value] : environment()) ::setenv(name.c_str(), value.c_str(), 1);
}

std::optional<std::string> TestEds::client(const std::vector<std::string>& arguments,
                                           const std::string& input) {
  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return std::nullopt;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return std::nullopt;
  }
  std::vector<std::string> environment;
  const auto extra = this->environment();
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    if (!extra.contains(text.substr(0, text.find('=')))) environment.push_back(text);
  }
  for (const auto& [name, value] : extra) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv{clientProgram_.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (auto& argument : argv) args.push_back(argument.data());
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  if (pid < 0) {
    ::close(in[1]);
    ::close(out[0]);
    return std::nullopt;
  }
  std::thread feeder([fd = in[1], input] {
    std::string_view rest(input);
    while (!rest.empty()) {
      const ssize_t n = ::write(fd, rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
  });
  std::string output;
  char buffer[4096];
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  pollfd pfd{out[0], POLLIN, 0};
  while (std::chrono::steady_clock::now() < deadline) {
    if (::poll(&pfd, 1, 100) <= 0) continue;
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  feeder.join();
  int status = 0;
  if (std::chrono::steady_clock::now() >= deadline) ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

bool TestEds::addCalendar(const std::string& uid, const std::string& name, const std::string& colour,
                          bool makeDefault) {
  std::vector<std::string> arguments{"add-calendar", uid, name, colour};
  if (makeDefault) arguments.push_back("default");
  return client(arguments).has_value();
}

bool TestEds::put(const std::string& calendarUid, const std::string& vevents) {
  return client({"put", calendarUid},
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + vevents + "END:VCALENDAR\r\n")
      .has_value();
}

std::optional<pid_t> TestEds::ownerOf(const std::string& busName) const {
  if (busAddress_.empty()) return std::nullopt;
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return std::nullopt;
  std::optional<pid_t> owner;
  if (sd_bus_set_address(bus, busAddress_.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
      sd_bus_start(bus) >= 0) {
    sd_bus_creds* creds = nullptr;
    if (sd_bus_get_name_creds(bus, busName.c_str(), SD_BUS_CREDS_PID, &creds) >= 0) {
      pid_t pid = 0;
      if (sd_bus_creds_get_pid(creds, &pid) >= 0 && pid > 0) owner = pid;
      sd_bus_creds_unref(creds);
    }
  }
  sd_bus_flush_close_unref(bus);
  return owner;
}

bool TestEds::killCalendarFactory() {
  const auto factory = ownerOf(kCalendarFactoryName);
  if (!factory) return false;
  // The backend processes the factory started go with it.
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (parentOf(pid) == *factory) ::kill(pid, SIGKILL);
  }
  ::kill(*factory, SIGKILL);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (ownerOf(kCalendarFactoryName) == factory && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  return ownerOf(kCalendarFactoryName) != factory;
}

}  // namespace orlune::testing

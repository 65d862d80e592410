#include "running_app.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "database/orlune_database.h"
#include "settings/meta_store.h"
#include "testing/accessibility_bus.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune::testing {

using namespace std::chrono_literals;

bool runningAppEventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return condition();
}

std::string runningAppSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open " + file.string();
  }
  char* error = nullptr;
  std::string message;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
    message = error ? error : "failed";
  sqlite3_free(error);
  sqlite3_close(db);
  return message;
}

std::vector<std::vector<std::string>> runningAppRows(const std::filesystem::path& file,
                                                     const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const auto* text = sqlite3_column_text(statement, i);
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "<null>");
      }
      rows.push_back(std::move(row));
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

RunningAppNotifications::RunningAppNotifications(const std::string& busAddress) {
  if (sd_bus_new(&bus_) < 0) return;
  sd_bus_set_address(bus_, busAddress.c_str());
  sd_bus_set_bus_client(bus_, 1);
  if (sd_bus_start(bus_) < 0) return;
  static const sd_bus_vtable vtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &RunningAppNotifications::onNotify,
                    SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};
  sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                           vtable, this);
  ready_ = sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) >= 0;
  thread_ = std::thread([this] {
    while (!stop_) {
      {
        std::lock_guard lock(mutex_);
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
      }
      sd_bus_wait(bus_, 20'000);
    }
  });
}

RunningAppNotifications::~RunningAppNotifications() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (bus_) sd_bus_flush_close_unref(bus_);
}

std::vector<RunningAppNotifications::Posted> RunningAppNotifications::posted() {
  std::lock_guard lock(mutex_);
  return posted_;
}

int RunningAppNotifications::count(const std::string& summary) {
  int found = 0;
  for (const auto& posted : posted()) found += posted.summary == summary;
  return found;
}

int RunningAppNotifications::onNotify(sd_bus_message* message, void* self, sd_bus_error*) {
  auto* server = static_cast<RunningAppNotifications*>(self);
  const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
  std::uint32_t replaces = 0;
  sd_bus_message_read(message, "susss", &app, &replaces, &icon, &summary, &body);
  server->posted_.push_back({summary ? summary : "", body ? body : ""});  // the bus thread holds mutex_
  return sd_bus_reply_method_return(message, "u", static_cast<std::uint32_t>(server->posted_.size()));
}

RunningAppWindows::RunningAppWindows(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

RunningAppWindows::~RunningAppWindows() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

std::string RunningAppWindows::create(const std::string& title, const std::string& instance,
                                      const std::string& windowClass) {
  auto* display = static_cast<Display*>(display_);
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 300, 200, 0, 0, 0);
  XClassHint hint{const_cast<char*>(instance.c_str()), const_cast<char*>(windowClass.c_str())};
  XSetClassHint(display, window, &hint);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  XTextProperty machine;
  char* hostList[] = {host};
  XStringListToTextProperty(hostList, 1, &machine);
  XSetWMClientMachine(display, window, &machine);
  XFree(machine.value);
  const unsigned long pid = static_cast<unsigned long>(::getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapWindow(display, window);
  XSync(display, False);
  return std::to_string(window);
}

void RunningAppWindows::setIcon(const std::string& window, int width, int height, unsigned long argb) {
  auto* display = static_cast<Display*>(display_);
  // Xlib's 32-bit properties are passed as longs.
  std::vector<unsigned long> icon = {static_cast<unsigned long>(width), static_cast<unsigned long>(height)};
  icon.resize(icon.size() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
  XChangeProperty(display, std::stoul(window), XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                  static_cast<int>(icon.size()));
  XSync(display, False);
}

std::vector<std::vector<std::string>> runningAppBlocks(const std::filesystem::path& file) {
  return runningAppRows(file, "SELECT * FROM blocks ORDER BY id");
}

std::vector<std::string> runningAppOverlappingBlocks(const std::filesystem::path& file) {
  std::vector<std::string> pairs;
  for (const auto& row :
       runningAppRows(file,
                      "SELECT a.id || ' and ' || b.id FROM blocks a JOIN blocks b ON a.id < b.id "
                      "AND a.start_ts < b.end_ts AND b.start_ts < a.end_ts")) {
    pairs.push_back(row.front());
  }
  return pairs;
}

RunningAppBusPeer::RunningAppBusPeer(const std::string& address) {
  if (sd_bus_new(&bus_) < 0) return;
  sd_bus_set_address(bus_, address.c_str());
  sd_bus_set_bus_client(bus_, 1);
  if (sd_bus_start(bus_) < 0) {
    sd_bus_flush_close_unref(bus_);
    bus_ = nullptr;
  }
}

RunningAppBusPeer::~RunningAppBusPeer() {
  if (bus_) sd_bus_flush_close_unref(bus_);
}

bool RunningAppBusPeer::own(const char* name) { return sd_bus_request_name(bus_, name, 0) >= 0; }

RunningAppSession::RunningAppSession() {
  if (!desktop.available()) {
    unavailable_ = desktop.unavailable();
    return;
  }
  if (!sessionBus.available() || !systemBus.available()) {
    unavailable_ = sessionBus.available() ? systemBus.unavailable() : sessionBus.unavailable();
    return;
  }
  const std::string launcher = "/usr/libexec/at-spi-bus-launcher";
  if (::access(launcher.c_str(), X_OK) != 0) {
    unavailable_ = "at-spi2-core (the accessibility bus launcher) is not installed";
    return;
  }
  for (const char* folder : {"home", "data", "config", "cache", "runtime"})
    std::filesystem::create_directories(dir.path() / folder);
  std::filesystem::permissions(dir.path() / "runtime", std::filesystem::perms::owner_all);
  auto launcherEnvironment = environment();
  launcherEnvironment["GSETTINGS_BACKEND"] = "memory";
  accessibilityBus_ = ChildProcess::start({launcher, "--launch-immediately"}, launcherEnvironment);
  RunningAppBusPeer settings(sessionBus.address());
  const bool enabled =
      settings.ok() &&
      runningAppEventually(
          [&] {
            sd_bus_error error = SD_BUS_ERROR_NULL;
            sd_bus_set_property(settings.bus(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                "IsEnabled", &error, "b", 1);
            sd_bus_error_free(&error);
            int value = 0;
            const int r = sd_bus_get_property_trivial(settings.bus(), "org.a11y.Bus", "/org/a11y/bus",
                                                      "org.a11y.Status", "IsEnabled", &error, 'b', &value);
            sd_bus_error_free(&error);
            return r >= 0 && value != 0;
          },
          10s);
  if (!enabled) unavailable_ = "the accessibility bus launcher did not start";
  database_ = dir.path() / "data" / "Orlune" / "journal.db";
}

RunningAppSession::~RunningAppSession() = default;

void RunningAppSession::prepareDatabase(const std::function<void(const std::filesystem::path&)>& prepare) {
  std::filesystem::create_directories(database_.parent_path());
  {
    auto opened = OrluneDatabase::open(database_);
    MetaStore meta(opened->writer());
    meta.write(MetaKey::recordingConsented, std::string("1"));
    meta.write(MetaKey::mergeSeconds, std::string("5"));
  }
  if (prepare) prepare(database_);
}

std::string RunningAppSession::stopCause() const {
  const auto rows = runningAppRows(database_, "SELECT value FROM meta WHERE key = 'captureStopCause'");
  return rows.empty() ? std::string() : rows.front().front();
}

std::map<std::string, std::string> RunningAppSession::environment(
    const std::map<std::string, std::string>& extra) const {
  std::map<std::string, std::string> out = {{"DISPLAY", desktop.display()},
                                            {"DBUS_SESSION_BUS_ADDRESS", sessionBus.address()},
                                            {"DBUS_SYSTEM_BUS_ADDRESS", systemBus.address()},
                                            {"HOME", (dir.path() / "home").string()},
                                            {"XDG_DATA_HOME", (dir.path() / "data").string()},
                                            {"XDG_CONFIG_HOME", (dir.path() / "config").string()},
                                            {"XDG_CACHE_HOME", (dir.path() / "cache").string()},
                                            {"XDG_RUNTIME_DIR", (dir.path() / "runtime").string()},
                                            {"QT_QPA_PLATFORM", "offscreen"},
                                            {"TZ", "UTC"}};
  for (const auto& [name, value] : extra) out[name] = value;
  if (out["QT_QPA_PLATFORM"] == "xcb") out["LSAN_OPTIONS"] = "suppressions=" + ORLUNE_XCB_APP_LSAN_SUPPRESSIONS;
  return out;
}

ChildProcess RunningAppSession::startApp(const std::map<std::string, std::string>& extra) {
  const auto log = dir.path() / "app.log";
  return ChildProcess::start({"/bin/sh", "-c", "exec \"$0\" >>\"$1\" 2>&1", ORLUNE_APP_BINARY, log.string()},
                             environment(extra));
}

std::string RunningAppSession::appOutput() const {
  std::ifstream in(dir.path() / "app.log");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool RunningAppSession::activate(const std::string& window) {
  // The window manager may refuse an activation while it is busy mapping
  // another window: asked again until it takes it.
  return runningAppEventually([&] { return desktop.run({"xdotool", "windowactivate", "--sync", window}); },
                              std::chrono::seconds(10));
}

// What the accessibility tree script needs: the display, the session bus the
// accessibility bus is found on, and the home it may keep its cache in.
std::map<std::string, std::string> RunningAppSession::accessibilityEnvironment() const {
  return {{"DISPLAY", desktop.display()},
          {"DBUS_SESSION_BUS_ADDRESS", sessionBus.address()},
          {"HOME", (dir.path() / "home").string()}};
}

bool RunningAppSession::press(int pid, const std::string& name) const {
  return runningAppEventually(
      [&] {
        auto child = ChildProcess::start(
            {"/usr/bin/python3", ORLUNE_ACCESSIBILITY_DUMP_SCRIPT, "press", std::to_string(pid), name},
            accessibilityEnvironment());
        return child.wait(20s) == 0;
      },
      30s);
}

std::string RunningAppSession::showing(int pid) const {
  const auto dump = dir.path() / "showing.txt";
  auto shell = ChildProcess::start({"/bin/sh", "-c",
                                    "/usr/bin/python3 " + std::string(ORLUNE_ACCESSIBILITY_DUMP_SCRIPT) +
                                        " showing " + std::to_string(pid) + " > " + dump.string() + " 2>&1"},
                                   accessibilityEnvironment());
  shell.wait(30s);
  std::string text;
  for (const std::string& line : readLines(dump)) text += line + "\n";
  return text;
}

bool RunningAppSession::waitUntilRecording(std::chrono::milliseconds timeout) const {
  return runningAppEventually([&] { return stopCause() == "running"; }, timeout);
}

}  // namespace orlune::testing

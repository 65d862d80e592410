#include "testing/wayland_sessions.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "testing/tree_paths/tree_paths.h"

namespace orlune::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPrivateSessionVariable = "ORLUNE_PRIVATE_SESSION";

std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path makeTempFolder(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

bool isSocket(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// One method call on a bus; the reply's first value read by `read`.
template <typename Read>
bool busCall(const std::string& address, const char* destination, const char* path, const char* interface,
             const char* member, const std::vector<std::string>& arguments, Read read) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return false;
  bool ok = sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
            sd_bus_start(bus) >= 0;
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  if (ok) ok = sd_bus_message_new_method_call(bus, &call, destination, path, interface, member) >= 0;
  for (const auto& argument : arguments) {
    if (ok) ok = sd_bus_message_append(call, "s", argument.c_str()) >= 0;
  }
  if (ok) ok = sd_bus_call(bus, call, 5'000'000, &error, &reply) >= 0;
  if (ok) ok = read(reply);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(bus);
  return ok;
}

bool nameHasOwner(const std::string& address, const char* name) {
  bool owned = false;
  busCall(address, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
          {name}, [&](sd_bus_message* reply) {
            int answer = 0;
            if (sd_bus_message_read(reply, "b", &answer) < 0) return false;
            owned = answer != 0;
            return true;
          });
  return owned;
}

// A text as a JavaScript string literal.
std::string scriptString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace

bool inPrivateSession() {
  const char* value = std::getenv(kPrivateSessionVariable);
  return value && std::string_view(value) == "1";
}

bool eventuallyTrue(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(25ms);
  }
  return condition();
}

PrivateSessionRun runCurrentTestInPrivateSession(std::chrono::seconds timeout) {
  PrivateSessionRun run;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    run.output = "the test binary cannot be found";
    return run;
  }
  for (const char* program : {"unshare", "setpriv", "mount"}) {
    if (!findProgram(program)) {
      run.skipped = true;
      run.output = std::string("util-linux's ") + program + " is not installed";
      return run;
    }
  }
  const auto folder = makeTempFolder("orlune-session-run");
  const auto outputFile = folder / "output.txt";
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" >\"$0\" 2>&1", outputFile.string(),
                                   "unshare"};
  const bool root = ::geteuid() == 0;
  // Without root, a user namespace in which we are root gives the rights to
  // mount and to make the other namespaces.
  if (!root) argv.push_back("--map-root-user");
  for (const char* option : {"--mount", "--net", "--pid", "--fork", "--kill-child", "--mount-proc", "--"})
    argv.push_back(option);
  // A build tree under /tmp (the test binary and its libraries) stays
  // visible under the fresh /tmp: it is moved there through /mnt.
  std::string keep;
  if (const auto path = self.string(); path.rfind("/tmp/", 0) == 0) {
    keep = path.substr(0, path.find('/', 5));
  }
  argv.insert(argv.end(), {"/bin/sh", "-c",
                           "{ [ -z \"$0\" ] || mount --bind \"$0\" /mnt; } && "
                           "mount -t tmpfs -o mode=1777 tmpfs /tmp && mkdir -m 1777 /tmp/.X11-unix && "
                           "{ [ -z \"$0\" ] || { mkdir -p \"$0\" && mount --move /mnt \"$0\"; }; } && "
                           "exec \"$@\"",
                           keep});
  // Compositors refuse to run as root: everything runs as "nobody", or, in
  // a user namespace, as our own user again (a namespace within it).
  if (root) {
    argv.insert(argv.end(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
  } else {
    argv.insert(argv.end(), {"unshare", "--map-user=" + std::to_string(::geteuid()),
                             "--map-group=" + std::to_string(::getegid()), "--"});
  }
  argv.insert(argv.end(), {self.string(), "--gtest_filter=" + filter});
  auto child = ChildProcess::start(argv, {{kPrivateSessionVariable, "1"}, {"HOME", "/tmp"}});
  const auto status = child.wait(timeout);
  run.output = readWhole(outputFile);
  std::filesystem::remove_all(folder, error);
  for (std::size_t start = 0; start < run.output.size();) {
    const auto end = std::min(run.output.find('\n', start), run.output.size());
    const std::string_view line(run.output.data() + start, end - start);
    if (!line.empty() && !line.starts_with("[") && !line.starts_with("Running main()") &&
        !line.starts_with("Note: Google Test filter"))
      run.printed += std::string(line) + "\n";
    start = end + 1;
  }
  if (!status) {
    run.output += "\n(the private session did not end within " + std::to_string(timeout.count()) + " s)";
    return run;
  }
  const bool ranOne = run.output.find("1 test from") != std::string::npos;
  if (*status == 0 && ranOne && run.output.find("[  SKIPPED ]") != std::string::npos) {
    run.skipped = true;
    return run;
  }
  run.passed = *status == 0 && ranOne && run.output.find("[  PASSED  ] 1 test") != std::string::npos;
  if (!run.passed && !ranOne) run.output += "\n(no private session could run the test)";
  return run;
}

// ---- sway.

TestSway::TestSway() : TestSway(Options{}) {}

TestSway::TestSway(Options options) {
  if (!findProgram("sway")) {
    unavailable_ = "sway is not installed";
    return;
  }
  if (!findProgram("Xwayland")) {
    unavailable_ = "Xwayland is not installed";
    return;
  }
  dir_ = makeTempFolder("orlune-sway");
  runtime_ = dir_ / "runtime";
  std::filesystem::create_directories(runtime_);
  std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
  const auto config = dir_ / "config";
  std::ofstream(config) << "output HEADLESS-1 resolution 1280x800\nxwayland force\n"
                        << "default_border none\nfocus_on_window_activation focus\n";
  sway_ = ChildProcess::start(
      {"/bin/sh", "-c", "exec sway -c \"$0\" >\"$1\" 2>&1", config.string(), (dir_ / "sway.log").string()},
      {{"XDG_RUNTIME_DIR", runtime_.string()},
       {"HOME", dir_.string()},
       {"WLR_BACKENDS", "headless"},
       {"WLR_LIBINPUT_NO_DEVICES", "1"},
       {"WLR_RENDERER", "pixman"},
       {"WLR_HEADLESS_OUTPUTS", "1"},
       {"WAYLAND_DISPLAY", ""}});
  const bool up = eventuallyTrue(
      [&] {
        if (!isSocket(waylandSocket()) || !isSocket("/tmp/.X11-unix/X0")) return false;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(runtime_, error)) {
          if (entry.path().filename().string().starts_with("sway-ipc.") && isSocket(entry.path())) {
            ipc_ = entry.path();
            return true;
          }
        }
        return false;
      },
      15s);
  if (!up) {
    unavailable_ = "sway did not start:\n" + log();
    return;
  }
  if (options.waybarColour) {
    for (const char* program : {"waybar", "grim", "wtype"}) {
      if (!findProgram(program)) {
        unavailable_ = std::string(program) + " is not installed";
        return;
      }
    }
    // A keyboard on the seat from the start, as a user's session has one:
    // the headless backend has none, and a client that binds none misses
    // the keys of a keyboard that comes and goes (wtype's own).
    keyboard_ = ChildProcess::start({"wtype", "-s", "600000", "-k", "Shift_L"}, clientEnvironment());
    if (!startWaybar(*options.waybarColour)) unavailable_ = "waybar did not start:\n" + log();
  }
}

bool TestSway::startWaybar(const std::string& colour) {
  bus_.emplace();
  if (!bus_->available()) return false;
  const auto folder = dir_ / "xdg-config/waybar";
  std::filesystem::create_directories(folder);
  // Nothing but the tray, at the right end of a 30-pixel bar at the top.
  std::ofstream(folder / "config")
      << R"({"layer": "top", "position": "top", "height": 30,)"
      << R"( "modules-right": ["tray"], "tray": {"icon-size": 20, "spacing": 8}})"
      << "\n";
  std::ofstream(folder / "style.css")
      << "* { border: none; }\nwindow#waybar { background-color: " << colour << "; }\n";
  auto env = clientEnvironment();
  waybar_ =
      ChildProcess::start({"/bin/sh", "-c", "exec waybar >\"$0\" 2>&1", (dir_ / "waybar.log").string()}, env);
  // Up when its tray serves the item watcher and sway keeps the bar's room.
  return eventuallyTrue(
      [&] {
        if (!nameHasOwner(bus_->address(), "org.kde.StatusNotifierWatcher")) return false;
        const auto workspaces = nlohmann::json::parse(query("get_workspaces"), nullptr, false);
        return workspaces.is_array() && !workspaces.empty() && workspaces[0]["rect"]["y"] == 30;
      },
      20s);
}

TestSway::~TestSway() {
  waybar_.stop();
  keyboard_.stop();
  sway_.stop();
  std::error_code error;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, error);
}

std::map<std::string, std::string> TestSway::clientEnvironment() const {
  std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", runtime_.string()},
                                            {"WAYLAND_DISPLAY", waylandSocket().filename().string()},
                                            {"DISPLAY", x11Display()},
                                            {"SWAYSOCK", ipc_.string()},
                                            {"HOME", dir_.string()},
                                            {"NO_AT_BRIDGE", "1"}};
  if (bus_) {
    env["DBUS_SESSION_BUS_ADDRESS"] = bus_->address();
    env["XDG_CONFIG_HOME"] = (dir_ / "xdg-config").string();
  }
  return env;
}

std::string TestSway::query(const std::string& type) {
  const auto file = dir_ / ("query-" + type + ".json");
  auto child = ChildProcess::start(
      {"/bin/sh", "-c", "exec swaymsg -s \"$0\" -r -t \"$1\" >\"$2\"", ipc_.string(), type, file.string()},
      clientEnvironment());
  if (child.wait(10s) != 0) return {};
  return readWhole(file);
}

bool TestSway::screenshot(int x, int y, int width, int height, const std::filesystem::path& path) {
  const std::string geometry = std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) +
                               "x" + std::to_string(height);
  auto child = ChildProcess::start({"grim", "-g", geometry, path.string()}, clientEnvironment());
  return child.wait(10s) == 0 && std::filesystem::exists(path);
}

bool TestSway::tapKey(const std::string& key) {
  auto child = ChildProcess::start({"wtype", "-k", key}, clientEnvironment());
  return child.wait(10s) == 0;
}

bool TestSway::click(int x, int y) {
  auto child =
      ChildProcess::start({ORLUNE_VIRTUAL_POINTER_CLICK, std::to_string(x), std::to_string(y), "1280", "800"},
                          clientEnvironment());
  return child.wait(10s) == 0;
}

bool TestSway::command(const std::string& text) {
  auto env = clientEnvironment();
  auto child = ChildProcess::start({"swaymsg", "-s", ipc_.string(), text}, env);
  return child.wait(10s) == 0;
}

std::optional<int> TestSway::windowProcess(const std::string& title) {
  const auto file = dir_ / "tree.json";
  auto child = ChildProcess::start(
      {"/bin/sh", "-c", "exec swaymsg -s \"$0\" -t get_tree >\"$1\"", ipc_.string(), file.string()},
      clientEnvironment());
  if (child.wait(10s) != 0) return std::nullopt;
  // Small enough to search as text: the window's name, then its pid.
  const std::string tree = readWhole(file);
  const auto named = tree.find("\"name\": \"" + title + "\"");
  if (named == std::string::npos) return std::nullopt;
  const auto nodeStart = tree.rfind("\"id\":", named);
  const auto pid = tree.find("\"pid\":", nodeStart == std::string::npos ? 0 : nodeStart);
  if (pid == std::string::npos) return std::nullopt;
  return std::atoi(tree.c_str() + pid + 6);
}

std::string TestSway::log() const { return readWhole(dir_ / "sway.log"); }

// ---- KWin.

TestKWin::TestKWin() : TestKWin(Options{}) {}

TestKWin::TestKWin(Options options) : screenLocker_(options.screenLocker), fakeInput_(options.fakeInput) {
  if (!std::filesystem::exists("/usr/bin/kwin_wayland")) {
    unavailable_ = "kwin-wayland is not installed";
    return;
  }
  if (!findProgram("Xwayland")) {
    unavailable_ = "Xwayland is not installed";
    return;
  }
  dir_ = makeTempFolder("orlune-kwin");
  runtime_ = dir_ / "runtime";
  std::filesystem::create_directories(runtime_);
  std::filesystem::create_directories(dir_ / "config");
  std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
  if (options.busAddress) {
    busAddress_ = *options.busAddress;
  } else {
    ownBus_.emplace();
    if (!ownBus_->available()) {
      unavailable_ = ownBus_->unavailable();
      return;
    }
    busAddress_ = ownBus_->address();
  }
  // The packaged binary carries a file capability that a container may
  // refuse to execute; a copy has none.
  std::error_code error;
  std::filesystem::copy_file("/usr/bin/kwin_wayland", dir_ / "kwin_wayland", error);
  if (error) {
    unavailable_ = "kwin_wayland cannot be copied: " + error.message();
    return;
  }
  std::filesystem::permissions(dir_ / "kwin_wayland", std::filesystem::perms::owner_all |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::group_exec);
  if (!startKWin()) {
    unavailable_ = "KWin did not start:\n" + log();
    return;
  }
  if (options.plasma && !startPlasma(options.darkColours)) unavailable_ = "Plasma did not start:\n" + log();
}

bool TestKWin::startPlasma(bool dark) {
  const std::filesystem::path activities = "/usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd";
  for (const char* program : {"plasmashell", "kded5", "xdotool"}) {
    if (!findProgram(program)) {
      unavailable_ = std::string(program) + " is not installed";
      return false;
    }
  }
  if (!std::filesystem::exists(activities)) {
    unavailable_ = "kactivitymanagerd is not installed";
    return false;
  }
  // A colour scheme applied as Plasma's settings apply one: its file as
  // kdeglobals. Without one, Plasma and its apps are Breeze.
  if (dark) {
    std::error_code error;
    std::filesystem::copy_file("/usr/share/color-schemes/BreezeDark.colors", dir_ / "config/kdeglobals",
                               error);
    if (error) {
      unavailable_ = "Breeze Dark's colour scheme is not installed";
      return false;
    }
  }
  auto env = clientEnvironment();
  env.erase("GDK_BACKEND");
  env.insert({{"XDG_CONFIG_HOME", (dir_ / "config").string()},
              {"XDG_DATA_HOME", (dir_ / "data").string()},
              {"XDG_CACHE_HOME", (dir_ / "cache").string()},
              {"XDG_CURRENT_DESKTOP", "KDE"},
              {"XDG_SESSION_TYPE", "wayland"},
              {"KDE_FULL_SESSION", "true"},
              {"KDE_SESSION_VERSION", "5"},
              {"QT_QPA_PLATFORM", "wayland"}});
  const auto logged = [&](const std::string& program, const char* log) {
    return ChildProcess::start(
        {"/bin/sh", "-c", "exec \"$0\" \"$@\" >>\"$1\" 2>&1", program, (dir_ / log).string()}, env);
  };
  // What Plasma's start does before the shell: the activity manager, and
  // kded with its item watcher, then the shell.
  plasma_.push_back(logged(activities.string(), "activities.log"));
  plasma_.push_back(logged("kded5", "kded.log"));
  const bool watcher = eventuallyTrue(
      [&] {
        if (!nameHasOwner(busAddress_, "org.kde.kded5")) return false;
        busCall(busAddress_, "org.kde.kded5", "/kded", "org.kde.kded5", "loadModule",
                {"statusnotifierwatcher"}, [](sd_bus_message*) { return true; });
        return nameHasOwner(busAddress_, "org.kde.StatusNotifierWatcher");
      },
      20s);
  if (!watcher) return false;
  plasma_.push_back(ChildProcess::start(
      {"/bin/sh", "-c", "exec plasmashell --no-respawn >>\"$0\" 2>&1", (dir_ / "plasma.log").string()}, env));
  // Up when its tray has registered as the watcher's host.
  return eventuallyTrue(
      [&] {
        int registered = 0;
        sd_bus* bus = nullptr;
        if (sd_bus_new(&bus) < 0) return false;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        if (sd_bus_set_address(bus, busAddress_.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
            sd_bus_start(bus) >= 0) {
          sd_bus_get_property_trivial(bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                      "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered",
                                      &error, 'b', &registered);
        }
        sd_bus_error_free(&error);
        sd_bus_flush_close_unref(bus);
        return registered != 0;
      },
      40s);
}

bool TestKWin::startKWin() {
  const std::string options = screenLocker_ ? "" : " --no-lockscreen";
  std::map<std::string, std::string> env = {
      {"XDG_RUNTIME_DIR", runtime_.string()},
      {"HOME", dir_.string()},
      {"XDG_CONFIG_HOME", (dir_ / "config").string()},
      {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
      // Its screenshot service serves only KDE's own programs otherwise.
      {"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1"},
      {"WAYLAND_DISPLAY", ""},
      {"DISPLAY", ""}};
  if (fakeInput_) env["KWIN_WAYLAND_NO_PERMISSION_CHECKS"] = "1";
  kwin_ = ChildProcess::start(
      {"/bin/sh", "-c",
       "exec \"$0\" --virtual --width 1280 --height 800 --socket wayland-kwin --xwayland" + options +
           " >>\"$1\" 2>&1",
       (dir_ / "kwin_wayland").string(), (dir_ / "kwin.log").string()},
      env);
  return eventuallyTrue(
      [&] {
        return isSocket(waylandSocket()) && isSocket("/tmp/.X11-unix/X0") &&
               nameHasOwner(busAddress_, "org.kde.KWin");
      },
      30s);
}

TestKWin::~TestKWin() {
  for (auto it = plasma_.rbegin(); it != plasma_.rend(); ++it) it->stop();
  kwin_.stop();
  std::error_code error;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, error);
}

std::map<std::string, std::string> TestKWin::clientEnvironment() const {
  return {{"XDG_RUNTIME_DIR", runtime_.string()},
          {"WAYLAND_DISPLAY", waylandSocket().filename().string()},
          {"DISPLAY", x11Display()},
          {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
          {"HOME", dir_.string()},
          {"NO_AT_BRIDGE", "1"},
          {"GDK_BACKEND", "wayland"}};
}

bool TestKWin::activate(const std::string& caption) {
  const std::string name = "orlune-test-activate-" + std::to_string(++scripts_);
  const auto file = dir_ / (name + ".js");
  std::ofstream(file)
      << "(function () {\n"
      << "  var list = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
      << "  for (var i = 0; i < list.length; ++i) {\n"
      << "    if (list[i].caption !== " << scriptString(caption) << ") continue;\n"
      << "    if (workspace.activeWindow !== undefined) workspace.activeWindow = list[i];\n"
      << "    else workspace.activeClient = list[i];\n"
      << "  }\n"
      << "})();\n";
  std::int32_t id = -1;
  busCall(busAddress_, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript",
          {file.string(), name},
          [&](sd_bus_message* reply) { return sd_bus_message_read(reply, "i", &id) >= 0; });
  if (id < 0) return false;
  bool ran = false;
  const std::string paths[] = {"/" + std::to_string(id), "/Scripting/Script" + std::to_string(id)};
  for (const std::string& path : paths) {
    if (busCall(busAddress_, "org.kde.KWin", path.c_str(), "org.kde.kwin.Script", "run", {},
                [](sd_bus_message*) { return true; })) {
      ran = true;
      break;
    }
  }
  busCall(busAddress_, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript", {name},
          [](sd_bus_message*) { return true; });
  return ran;
}

std::optional<bool> TestKWin::isScriptLoaded(const std::string& pluginName) {
  std::optional<bool> loaded;
  busCall(busAddress_, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "isScriptLoaded", {pluginName},
          [&](sd_bus_message* reply) {
            int answer = 0;
            if (sd_bus_message_read(reply, "b", &answer) < 0) return false;
            loaded = answer != 0;
            return true;
          });
  return loaded;
}

bool TestKWin::simulateUserActivity() {
  return busCall(busAddress_, "org.freedesktop.ScreenSaver", "/ScreenSaver", "org.freedesktop.ScreenSaver",
                 "SimulateUserActivity", {}, [](sd_bus_message*) { return true; });
}

bool TestKWin::restart() {
  kwin_.stop();
  eventuallyTrue([&] { return !nameHasOwner(busAddress_, "org.kde.KWin"); }, 10s);
  return startKWin();
}

std::optional<TestKWin::Picture> TestKWin::screenshot(int x, int y, int width, int height) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return std::nullopt;
  sd_bus* bus = nullptr;
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  Picture picture;
  bool ok =
      sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, busAddress_.c_str()) >= 0 &&
      sd_bus_set_bus_client(bus, 1) >= 0 && sd_bus_start(bus) >= 0 &&
      sd_bus_message_new_method_call(bus, &call, "org.kde.KWin.ScreenShot2", "/org/kde/KWin/ScreenShot2",
                                     "org.kde.KWin.ScreenShot2", "CaptureArea") >= 0 &&
      sd_bus_message_append(call, "iiuu", x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height)) >= 0 &&
      sd_bus_message_append(call, "a{sv}", 1, "native-resolution", "b", 1) >= 0 &&
      sd_bus_message_append(call, "h", pipeEnds[1]) >= 0 &&
      sd_bus_call(bus, call, 10'000'000, &error, &reply) >= 0;
  // The message holds a copy of the pipe's end: the picture ends only when
  // both are closed.
  sd_bus_message_unref(call);
  ::close(pipeEnds[1]);
  if (ok) ok = sd_bus_message_enter_container(reply, 'a', "{sv}") >= 0;
  while (ok && sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
    const char* key = nullptr;
    const char* contents = nullptr;
    char type = 0;
    if (sd_bus_message_read(reply, "s", &key) < 0 || sd_bus_message_peek_type(reply, &type, &contents) < 0)
      break;
    std::uint32_t value = 0;
    if (contents && std::string_view(contents) == "u" && sd_bus_message_read(reply, "v", "u", &value) >= 0) {
      const std::string_view name = key;
      if (name == "width") picture.width = static_cast<int>(value);
      if (name == "height") picture.height = static_cast<int>(value);
      if (name == "stride") picture.stride = static_cast<int>(value);
      if (name == "format") picture.format = value;
    } else {
      sd_bus_message_skip(reply, "v");
    }
    sd_bus_message_exit_container(reply);
  }
  if (ok) {
    unsigned char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
      picture.bytes.insert(picture.bytes.end(), buffer, buffer + n);
  }
  ::close(pipeEnds[0]);
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  if (bus) sd_bus_flush_close_unref(bus);
  if (!ok || picture.width <= 0 || picture.height <= 0 ||
      picture.bytes.size() <
          static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(picture.height))
    return std::nullopt;
  return picture;
}

bool TestKWin::evaluatePlasmaScript(const std::string& script) {
  return busCall(busAddress_, "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell", "evaluateScript",
                 {script}, [](sd_bus_message*) { return true; });
}

bool TestKWin::tapX11Key(const std::string& key) {
  auto child = ChildProcess::start({"xdotool", "key", key}, clientEnvironment());
  return child.wait(10s) == 0;
}

std::string TestKWin::log() const {
  std::string text = readWhole(dir_ / "kwin.log");
  for (const char* file : {"kded.log", "plasma.log"}) {
    if (std::filesystem::exists(dir_ / file))
      text += std::string("\n--- ") + file + "\n" + readWhole(dir_ / file);
  }
  return text;
}

// ---- GNOME Shell.

TestGnomeShell::TestGnomeShell() : TestGnomeShell(Options{}) {}

TestGnomeShell::TestGnomeShell(Options options) : options_(options) {
  if (!findProgram("gnome-shell")) {
    unavailable_ = "gnome-shell is not installed";
    return;
  }
  if (!findProgram("Xwayland")) {
    unavailable_ = "Xwayland is not installed";
    return;
  }
  if (options_.appIndicators &&
      !std::filesystem::exists("/usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com")) {
    unavailable_ = "gnome-shell-extension-appindicator is not installed";
    return;
  }
  dir_ = makeTempFolder("orlune-gnome");
  runtime_ = dir_ / "runtime";
  std::filesystem::create_directories(runtime_);
  std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
  bus_.emplace();
  systemBus_.emplace();
  if (!bus_->available() || !systemBus_->available()) {
    unavailable_ = bus_->available() ? systemBus_->unavailable() : bus_->unavailable();
    return;
  }
  std::error_code error;
  const auto extensions = userExtensionFolder();
  std::vector<std::string> enabled = {"test-helper@orlune.app"};
  std::filesystem::create_directories(extensions / "test-helper@orlune.app", error);
  for (const char* file : {"extension.js", "metadata.json"}) {
    std::filesystem::copy_file(std::filesystem::path(ORLUNE_GNOME_TEST_HELPER_DIR) / file,
                               extensions / "test-helper@orlune.app" / file, error);
  }
  if (options_.frontWindowExtension) {
    std::filesystem::create_directories(extensions / "front-window@orlune.app", error);
    for (const char* file : {"extension.js", "metadata.json"}) {
      std::filesystem::copy_file(std::filesystem::path(ORLUNE_GNOME_EXTENSION_DIR) / file,
                                 extensions / "front-window@orlune.app" / file, error);
    }
    enabled.push_back("front-window@orlune.app");
  }
  if (options_.appIndicators) enabled.push_back("ubuntu-appindicators@ubuntu.com");
  // The shell's settings, as gsettings would have set them before the login.
  std::string list;
  for (const auto& uuid : enabled) list += (list.empty() ? "'" : ", '") + uuid + "'";
  std::filesystem::create_directories(dir_ / "config/glib-2.0/settings", error);
  std::ofstream(dir_ / "config/glib-2.0/settings/keyfile")
      << "[org/gnome/shell]\nenabled-extensions=[" << list << "]\nwelcome-dialog-last-shown-version='99'\n"
      << "[org/gnome/desktop/interface]\ntoolkit-accessibility=false\n";
  if (!startShell()) unavailable_ = "GNOME Shell did not start:\n" + log();
}

bool TestGnomeShell::startShell() {
  std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", runtime_.string()},
                                            {"HOME", dir_.string()},
                                            {"XDG_CONFIG_HOME", (dir_ / "config").string()},
                                            {"XDG_DATA_HOME", (dir_ / "data").string()},
                                            {"XDG_CACHE_HOME", (dir_ / "cache").string()},
                                            {"GSETTINGS_BACKEND", "keyfile"},
                                            {"DBUS_SESSION_BUS_ADDRESS", bus_->address()},
                                            {"DBUS_SYSTEM_BUS_ADDRESS", systemBus_->address()},
                                            {"NO_AT_BRIDGE", "1"},
                                            {"WAYLAND_DISPLAY", ""},
                                            {"DISPLAY", ""}};
  shell_ = ChildProcess::start({"/bin/sh", "-c",
                                "exec gnome-shell --headless --wayland --virtual-monitor 1280x800 "
                                "--wayland-display wayland-gnome >>\"$0\" 2>&1",
                                (dir_ / "shell.log").string()},
                               env);
  return eventuallyTrue(
      [&] {
        return isSocket(waylandSocket()) && nameHasOwner(bus_->address(), "app.orlune.Tests.Shell") &&
               (!options_.frontWindowExtension ||
                nameHasOwner(bus_->address(), "app.orlune.Orlune.FrontWindow"));
      },
      30s);
}

TestGnomeShell::~TestGnomeShell() {
  shell_.stop();
  std::error_code error;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, error);
}

std::map<std::string, std::string> TestGnomeShell::clientEnvironment() const {
  std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", runtime_.string()},
                                            {"WAYLAND_DISPLAY", waylandSocket().filename().string()},
                                            {"DISPLAY", x11Display()},
                                            {"DBUS_SESSION_BUS_ADDRESS", busAddress()},
                                            {"HOME", dir_.string()},
                                            {"XDG_CONFIG_HOME", (dir_ / "config").string()},
                                            {"XDG_DATA_HOME", (dir_ / "data").string()},
                                            {"GSETTINGS_BACKEND", "keyfile"},
                                            {"NO_AT_BRIDGE", "1"},
                                            {"GDK_BACKEND", "wayland"}};
  // Mutter's XWayland takes clients with its own authority file.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(runtime_, error)) {
    if (entry.path().filename().string().starts_with(".mutter-Xwaylandauth.")) {
      env["XAUTHORITY"] = entry.path().string();
      break;
    }
  }
  return env;
}

bool TestGnomeShell::activate(const std::string& title) {
  bool found = false;
  busCall(busAddress(), "app.orlune.Tests.Shell", "/app/orlune/Tests/Shell", "app.orlune.Tests.Shell",
          "Activate", {title}, [&](sd_bus_message* reply) {
            int answer = 0;
            if (sd_bus_message_read(reply, "b", &answer) < 0) return false;
            found = answer != 0;
            return true;
          });
  return found;
}

bool TestGnomeShell::tap() {
  return busCall(busAddress(), "app.orlune.Tests.Shell", "/app/orlune/Tests/Shell", "app.orlune.Tests.Shell",
                 "Tap", {}, [](sd_bus_message*) { return true; });
}

bool TestGnomeShell::tapKey(const std::string& key) {
  bool known = false;
  busCall(busAddress(), "app.orlune.Tests.Shell", "/app/orlune/Tests/Shell", "app.orlune.Tests.Shell",
          "TapKey", {key}, [&](sd_bus_message* reply) {
            int answer = 0;
            if (sd_bus_message_read(reply, "b", &answer) < 0) return false;
            known = answer != 0;
            return true;
          });
  return known;
}

bool TestGnomeShell::click(int x, int y) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return false;
  bool ok = sd_bus_set_address(bus, busAddress().c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
            sd_bus_start(bus) >= 0;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  if (ok) {
    ok = sd_bus_call_method(bus, "app.orlune.Tests.Shell", "/app/orlune/Tests/Shell",
                            "app.orlune.Tests.Shell", "Click", &error, nullptr, "ii", x, y) >= 0;
  }
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(bus);
  return ok;
}

bool TestGnomeShell::leaveOverview() {
  bool shown = false;
  busCall(busAddress(), "app.orlune.Tests.Shell", "/app/orlune/Tests/Shell", "app.orlune.Tests.Shell",
          "LeaveOverview", {}, [&](sd_bus_message* reply) {
            int answer = 0;
            if (sd_bus_message_read(reply, "b", &answer) < 0) return false;
            shown = answer != 0;
            return true;
          });
  return shown;
}

std::string TestGnomeShell::windows() {
  std::string list;
  busCall(busAddress(), "app.orlune.Tests.Shell", "/app/orlune/Tests/Shell", "app.orlune.Tests.Shell",
          "Windows", {}, [&](sd_bus_message* reply) {
            const char* text = nullptr;
            if (sd_bus_message_read(reply, "s", &text) < 0 || !text) return false;
            list = text;
            return true;
          });
  return list;
}

std::string TestGnomeShell::trayIcons() {
  std::string list;
  busCall(busAddress(), "app.orlune.Tests.Shell", "/app/orlune/Tests/Shell", "app.orlune.Tests.Shell",
          "TrayIcons", {}, [&](sd_bus_message* reply) {
            const char* text = nullptr;
            if (sd_bus_message_read(reply, "s", &text) < 0 || !text) return false;
            list = text;
            return true;
          });
  return list;
}

bool TestGnomeShell::screenshot(int x, int y, int width, int height, const std::filesystem::path& path) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return false;
  bool ok = sd_bus_set_address(bus, busAddress().c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
            sd_bus_start(bus) >= 0;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  if (ok) {
    ok =
        sd_bus_call_method(bus, "app.orlune.Tests.Shell", "/app/orlune/Tests/Shell", "app.orlune.Tests.Shell",
                           "Screenshot", &error, &reply, "iiiis", x, y, width, height, path.c_str()) >= 0;
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(bus);
  return ok && std::filesystem::exists(path);
}

bool TestGnomeShell::launch(const std::filesystem::path& desktopFile) {
  bool launched = false;
  busCall(busAddress(), "app.orlune.Tests.Shell", "/app/orlune/Tests/Shell", "app.orlune.Tests.Shell",
          "Launch", {desktopFile.string()}, [&](sd_bus_message* reply) {
            int answer = 0;
            if (sd_bus_message_read(reply, "b", &answer) < 0) return false;
            launched = answer != 0;
            return true;
          });
  return launched;
}

std::string TestGnomeShell::startupSequences() {
  std::string list;
  busCall(busAddress(), "app.orlune.Tests.Shell", "/app/orlune/Tests/Shell", "app.orlune.Tests.Shell",
          "StartupSequences", {}, [&](sd_bus_message* reply) {
            const char* text = nullptr;
            if (sd_bus_message_read(reply, "s", &text) < 0 || !text) return false;
            list = text;
            return true;
          });
  return list;
}

bool TestGnomeShell::restart() {
  shell_.stop();
  eventuallyTrue([&] { return !nameHasOwner(busAddress(), "org.gnome.Shell"); }, 10s);
  std::error_code error;
  std::filesystem::remove(waylandSocket(), error);
  return startShell();
}

std::string TestGnomeShell::log() const { return readWhole(dir_ / "shell.log"); }

}  // namespace orlune::testing

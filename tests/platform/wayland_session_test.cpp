// Capture in Wayland sessions, against real compositors started headless in
// a private session each: sway (wlroots), KWin and GNOME Shell, with native
// windows and an XWayland xterm taking turns.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "base/clock.h"
#include "base/main_executor.h"
#include "capture/engine/activity_watcher.h"
#include "capture/engine/capture_record_store.h"
#include "capture/front_window_coverage_texts.h"
#include "database/derived_day_writers.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "platform/application_identity.h"
#include "platform/compositor_window_processes.h"
#include "platform/gnome_shell_extension_setup.h"
#include "platform/gnome_shell_front_window.h"
#include "platform/installed_applications.h"
#include "platform/kwin_window_reports.h"
#include "platform/wayland_desktop_monitor.h"
#include "platform/wayland_session_desktop.h"
#include "platform/x11_desktop_monitor.h"
#include "platform/x11_workspace.h"
#include "testing/database/migrated_test_database.h"
#include "testing/temp_dir.h"
#include "testing/wayland_sessions.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::eventuallyTrue;

std::int64_t wallNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// ---- What needs no compositor.

TEST(WaylandSessionRules, TheSessionAndItsCompositorAreToldFromTheEnvironmentAndTheBus) {
  EXPECT_TRUE(isWaylandSession("wayland", false));
  EXPECT_FALSE(isWaylandSession("x11", true));
  EXPECT_TRUE(isWaylandSession("tty", true));  // a compositor started from a console
  EXPECT_TRUE(isWaylandSession("", true));
  EXPECT_FALSE(isWaylandSession("", false));

  const struct {
    WaylandSessionFacts facts;
    WaylandCompositor compositor;
  } cases[] = {
      {{"wayland", true, "sway", true, false, false}, WaylandCompositor::wlroots},
      {{"wayland", true, "Hyprland", true, false, false}, WaylandCompositor::wlroots},
      {{"wayland", true, "KDE", false, false, false}, WaylandCompositor::kwin},
      {{"wayland", true, "", false, true, false}, WaylandCompositor::kwin},
      {{"wayland", true, "ubuntu:GNOME", false, false, false}, WaylandCompositor::gnome},
      {{"wayland", true, "", false, false, true}, WaylandCompositor::gnome},
      {{"wayland", true, "weston", false, false, false}, WaylandCompositor::other},
  };
  for (const auto& c : cases) EXPECT_EQ(waylandCompositor(c.facts), c.compositor) << c.facts.currentDesktop;
}

TEST(WaylandSessionRules, CompositorReportsAreReadWithinBounds) {
  const auto windows = swayTreeWindows(R"({"id":1,"nodes":[{"id":2,"nodes":[
      {"id":7,"pid":41,"app_id":"foot","name":"Notes","focused":true},
      {"id":8,"pid":42,"app_id":null,"shell":"xwayland","window_properties":{"class":"XTerm"},"name":"X shell"},
      {"id":9,"name":"a workspace"}]}]})");
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0], (SwayWindow{7, 41, "foot", "Notes", true, false}));
  EXPECT_EQ(windows[1], (SwayWindow{8, 42, "XTerm", "X shell", false, true}));
  EXPECT_TRUE(swayTreeWindows("not json").empty());
  const auto event = swayWindowEvent(R"({"change":"title","container":{"id":7,"pid":41,"app_id":"foot",
      "name":"Plan","focused":true}})");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->change, "title");
  EXPECT_EQ(event->container.title, "Plan");
  EXPECT_FALSE(swayWindowEvent(R"({"change":"focus"})"));

  EXPECT_EQ(
      hyprlandActiveWindowProcess(R"({"class":"kitty","pid":77,"title":"x","xwayland":false})", "kitty"),
      (CompositorWindowProcess{77, false}));
  EXPECT_EQ(hyprlandActiveWindowProcess(R"({"class":"kitty","pid":77})", "foot"), std::nullopt);
  EXPECT_EQ(hyprlandActiveWindowProcess(R"({"class":"kitty","pid":-3})", "kitty"), std::nullopt);

  const auto report = parseKWinReport(
      R"({"caption":"Notes","resourceClass":"org.gnome.TextEditor","resourceName":"gnome-text-editor",
          "desktopFileName":"org.gnome.TextEditor","pid":31})");
  ASSERT_TRUE(report.valid && report.window);
  EXPECT_EQ(*report.window,
            (KWinWindow{"Notes", "org.gnome.TextEditor", "gnome-text-editor", "org.gnome.TextEditor", 31}));
  const auto none = parseKWinReport("{}");
  EXPECT_TRUE(none.valid);
  EXPECT_FALSE(none.window);
  EXPECT_FALSE(parseKWinReport("[1,2]").valid);
  EXPECT_FALSE(parseKWinReport("{\"caption\":\"" + std::string(20000, 'x') + "\"}").valid);
  EXPECT_EQ(parseKWinReport(R"({"caption":"x","pid":"31"})").window->pid, 0);

  // What goes into KWin's script is a bus name and fixed words, nothing else.
  const auto script = kwinWindowScript(":1.42", KWinWindowReports::kObjectPath, KWinWindowReports::kInterface,
                                       KWinWindowReports::kMethod);
  ASSERT_TRUE(script);
  EXPECT_NE(script->find("\":1.42\""), std::string::npos);
  EXPECT_FALSE(kwinWindowScript(":1.42\"); evil(); (\"", "/p", "a.b", "M"));
}

TEST(WaylandSessionRules, HyprlandIsAskedForTheActiveWindowOverItsSocket) {
  testing::TempDir dir;
  const auto path = dir.path() / ".socket.sock";
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(server, 2), 0);
  std::string asked;
  std::thread answering([&] {
    const int client = ::accept(server, nullptr, nullptr);
    char buffer[64] = {};
    const auto got = ::read(client, buffer, sizeof buffer - 1);
    asked.assign(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    const std::string reply = R"({"address":"0x5","class":"org.gnome.Maps","title":"Maps","pid":4321})";
    [[maybe_unused]] const auto sent = ::write(client, reply.data(), reply.size());
    ::close(client);
  });
  HyprlandWindowProcesses hyprland(path);
  EXPECT_EQ(hyprland.processOf("org.gnome.Maps", "Maps"), (CompositorWindowProcess{4321, std::nullopt}));
  answering.join();
  ::close(server);
  EXPECT_EQ(asked, "j/activewindow");
}

// ---- Real compositors.

// The window title the engine reads: the compositor's (or the X server's)
// title of the front window, as the accessibility reader would fall back to.
class FrontTitleReader final : public CaptureContextReader {
 public:
  explicit FrontTitleReader(WaylandSessionDesktop& desktop) : desktop_(desktop) {}
  WindowContextSample readWindowContext(std::int32_t pid) override {
    WindowContextSample sample;
    if (auto front = desktop_.frontWindowTitle(pid)) sample.title = front->title;
    return sample;
  }
  std::optional<BrowserTabSample> readBrowserTab(std::string_view, std::int32_t) override {
    return std::nullopt;
  }
  std::set<std::string> readSieveAnchors(std::string_view, std::int32_t) override { return {}; }
  std::optional<TerminalAgent> readTerminalAgent(std::string_view, std::int32_t) override {
    return std::nullopt;
  }
  std::optional<bool> readAccessibilityBlocked() override { return false; }
  std::optional<std::string> readLearnedTitleSuffix(std::string_view) override { return std::nullopt; }
  bool isProductTitled(std::string_view) override { return false; }

 private:
  WaylandSessionDesktop& desktop_;
};

// One recorded block, as the test reads it back.
struct RecordedBlock {
  std::string bundleID;
  std::string appName;
  std::string title;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t typingSeconds = 0;
  std::optional<std::int64_t> signalVersion;
};

std::string describe(const std::vector<RecordedBlock>& blocks) {
  std::string out;
  for (const auto& b : blocks) {
    out += "\n  " + b.bundleID + " | " + b.appName + " | " + b.title + " | " +
           std::to_string(b.end - b.start) + " ms | typing " + std::to_string(b.typingSeconds) +
           " | version " + (b.signalVersion ? std::to_string(*b.signalVersion) : "none");
  }
  return out;
}

// The capture engine over a session's desktop, recording into a database of
// its own, with a one-second merge threshold and a short idle threshold.
class RecordedSession {
 public:
  static constexpr std::chrono::milliseconds kIdleThreshold{3000};

  explicit RecordedSession(WaylandSessionDesktop& desktop)
      : reader_(desktop), store_(database_.queue(), clock_, derived_), front_(desktop) {
    ActivityWatcherDependencies deps;
    deps.store = &store_;
    deps.context = &reader_;
    deps.input = &desktop;
    deps.clock = &clock_;
    deps.readFrontmostApp = [this] { return front_.readFrontmostApp(); };
    deps.currentCalendar = [] { return Calendar::utc(); };
    deps.readCategoryMapping = [] { return CategoryMapping::withOverrides(CategoryMapping{}); };
    deps.mergeSeconds = 1;
    deps.idleThresholdForTests = kIdleThreshold;
    deps.pollInterval = 250ms;
    watcher_ = std::make_unique<ActivityWatcher>(std::move(deps));
    watcher_->start();
    // The stays are timed from here: on a busy machine the first read of
    // the front window can take a second or more, which would cut the
    // first stay short.
    eventuallyTrue([this] { return watcher_->currentBlock().has_value(); }, 10s);
  }
  ActivityWatcher& watcher() { return *watcher_; }

  std::vector<RecordedBlock> stop() {
    watcher_->stop(UnobservedCause::quit);
    std::vector<RecordedBlock> blocks;
    database_.queue().read([&](Connection& db) {
      db.forEach(
          "SELECT bundle_id, app_name, window_title, start_ts, end_ts, typing_seconds, "
          "engagement_signal_version "
          "FROM blocks ORDER BY start_ts",
          {}, [&](const Row& row) {
            blocks.push_back({row.text("bundle_id"), row.text("app_name"),
                              row.optionalText("window_title").value_or(""), row.int64("start_ts"),
                              row.int64("end_ts"), row.int64("typing_seconds"),
                              row.optionalInt64("engagement_signal_version")});
          });
    });
    return blocks;
  }

 private:
  testing::MigratedTestDatabase database_;
  SystemClock clock_;
  NoDerivedDayWriters derived_;
  FrontTitleReader reader_;
  DatabaseCaptureRecordStore store_;
  FrontmostAppReader front_;
  std::unique_ptr<ActivityWatcher> watcher_;
};

ApplicationIdentityResolver installedApplications() {
  return ApplicationIdentityResolver(xdgApplicationDirectories(), "C");
}

// Input for the compositor's idle time: a key tap through a virtual
// keyboard of its own, every `every` until stopped.
class KeepPresent {
 public:
  KeepPresent(std::function<void()> tap, std::chrono::milliseconds every = 700ms)
      : thread_([tap = std::move(tap), every](std::stop_token stop) {
          while (!stop.stop_requested()) {
            tap();
            std::this_thread::sleep_for(every);
          }
        }) {}

 private:
  std::jthread thread_;
};

// The pieces of a Wayland session's desktop over a running compositor.
struct SessionDesktop {
  SessionDesktop(WaylandCompositor compositor, const std::filesystem::path& waylandSocket,
                 const std::string& x11Display, std::optional<std::string> busAddress,
                 std::unique_ptr<CompositorWindowProcesses> processes)
      : identities(installedApplications()) {
    wayland = WaylandDesktopMonitor::start({waylandSocket.string(), 1000ms, 300ms});
    x11 = X11DesktopMonitor::start({x11Display});
    if (x11) x11Workspace = std::make_unique<X11Workspace>(*x11, identities, main);
    WaylandSessionDesktop::Options options;
    options.compositor = compositor;
    options.wayland = wayland.get();
    options.x11 = x11.get();
    options.x11Workspace = x11Workspace.get();
    options.sessionBusAddress = std::move(busAddress);
    options.processes = std::move(processes);
    desktop = std::make_unique<WaylandSessionDesktop>(identities, main, std::move(options));
  }
  ~SessionDesktop() {
    desktop.reset();
    x11Workspace.reset();
  }
  bool ok() const { return wayland && x11 && desktop; }
  // The front as capture reads it, once it names `bundleID`.
  std::optional<RunningApplication> frontBecomes(const std::function<bool(const RunningApplication&)>& is) {
    std::optional<RunningApplication> front;
    eventuallyTrue(
        [&] {
          front = desktop->frontmostApplication();
          return front && is(*front);
        },
        10s);
    return front;
  }

  ManualMainExecutor main;
  ApplicationIdentityResolver identities;
  std::unique_ptr<WaylandDesktopMonitor> wayland;
  std::unique_ptr<X11DesktopMonitor> x11;
  std::unique_ptr<X11Workspace> x11Workspace;
  std::unique_ptr<WaylandSessionDesktop> desktop;
};

bool titled(const RunningApplication& front, WaylandSessionDesktop& desktop, const std::string& title) {
  const auto named = desktop.frontWindowTitle(front.pid);
  return named && named->title == title;
}

class SwaySession : public ::testing::Test {
 protected:
  std::unique_ptr<testing::TestSway> sway;
  std::vector<ChildProcess> windows;

  // Starts the compositor with two foot windows (one with an app id of its
  // own, so that its title is kept in the record) and an xterm.
  bool startSession() {
    sway = std::make_unique<testing::TestSway>();
    if (!sway->available()) return false;
    const auto env = sway->clientEnvironment();
    windows.push_back(ChildProcess::start({"foot", "--title", "Native notes", "sleep", "300"}, env));
    windows.push_back(ChildProcess::start(
        {"foot", "--app-id", "org.orlune.TestPlan", "--title", "Native plan", "sleep", "300"}, env));
    windows.push_back(ChildProcess::start({"xterm", "-T", "X shell", "-e", "sleep", "300"}, env));
    return eventuallyTrue(
        [&] {
          return sway->windowProcess("Native notes") && sway->windowProcess("Native plan") &&
                 sway->windowProcess("X shell");
        },
        15s);
  }
  void tap() {
    auto child = ChildProcess::start({"wtype", "-k", "Shift_L"}, sway->clientEnvironment());
    child.wait(5s);
  }
  std::unique_ptr<SessionDesktop> desktopOver(WaylandCompositor compositor) {
    return std::make_unique<SessionDesktop>(compositor, sway->waylandSocket(), sway->x11Display(),
                                            std::nullopt, SwayIpcWatch::start(sway->ipcSocket()));
  }
};

TEST_F(SwaySession, NamesNativeAndXWaylandWindowsWithTheirProcessesAndCountsOnlyWhatItCan) {
  ORLUNE_IN_PRIVATE_SESSION();
  if (!testing::findProgram("foot") || !testing::findProgram("xterm") || !testing::findProgram("wtype"))
    GTEST_SKIP() << "foot, xterm or wtype is not installed";
  ASSERT_TRUE(startSession()) << (sway->available() ? sway->log() : sway->unavailable());
  auto session = desktopOver(WaylandCompositor::wlroots);
  ASSERT_TRUE(session->ok());
  WaylandSessionDesktop& desktop = *session->desktop;
  EXPECT_TRUE(session->wayland->globals().toplevels);
  EXPECT_TRUE(session->wayland->globals().dataControl);
  EXPECT_TRUE(session->wayland->globals().kdeIdle || session->wayland->globals().idleNotifier);
  EXPECT_EQ(desktop.coverage(), FrontWindowCoverage::complete);

  // A native window: named by its app id, with the process sway's IPC tells.
  ASSERT_TRUE(sway->focus("Native notes"));
  auto front = session->frontBecomes([&](const auto& f) { return titled(f, desktop, "Native notes"); });
  ASSERT_TRUE(front);
  EXPECT_EQ(front->bundleID, "foot");
  EXPECT_EQ(front->localizedName, "Foot");
  EXPECT_EQ(front->pid, windows[0].pid());
  EXPECT_EQ(desktop.frontmostProcessID(), windows[0].pid());
  // Keys typed into it are not counted, and no count is made up.
  EXPECT_EQ(desktop.keyDownCount(), std::nullopt);
  tap();
  tap();
  EXPECT_EQ(desktop.keyDownCount(), std::nullopt);

  // The XWayland window: named by the X server, keys counted there.
  ASSERT_TRUE(sway->focus("X shell"));
  front = session->frontBecomes([&](const auto& f) { return titled(f, desktop, "X shell"); });
  ASSERT_TRUE(front);
  EXPECT_EQ(front->pid, windows[2].pid());
  EXPECT_NE(front->bundleID, "foot");
  ASSERT_TRUE(eventuallyTrue([&] { return desktop.keyDownCount().has_value(); }, 5s));
  const auto keysBefore = *desktop.keyDownCount();
  // (XWayland may drop the first key of a keyboard it has just been told of.)
  EXPECT_TRUE(eventuallyTrue(
      [&] {
        tap();
        return eventuallyTrue([&] { return desktop.keyDownCount().value_or(0) > keysBefore; }, 300ms);
      },
      8s));

  // A copy counts once; focus moving into X11 (which takes a copy of the
  // selection) adds nothing.
  ASSERT_TRUE(sway->focus("Native plan"));
  session->frontBecomes([&](const auto& f) { return f.bundleID == "org.orlune.TestPlan"; });
  const auto copiesBefore = desktop.clipboardChangeCount();
  ASSERT_TRUE(copiesBefore);
  auto copy = ChildProcess::start({"wl-copy", "copied text"}, sway->clientEnvironment());
  EXPECT_TRUE(eventuallyTrue([&] { return desktop.clipboardChangeCount() == *copiesBefore + 1; }, 5s));
  ASSERT_TRUE(sway->focus("X shell"));
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(desktop.clipboardChangeCount(), *copiesBefore + 1);

  // Idle time grows without input and starts again with it.
  EXPECT_TRUE(eventuallyTrue([&] { return desktop.idleSeconds().value_or(0) >= 2.0; }, 6s));
  tap();
  EXPECT_TRUE(eventuallyTrue([&] { return desktop.idleSeconds().value_or(99) < 1.0; }, 3s));

  // The output's power mode is read (headless sway keeps its virtual output
  // on whatever "dpms off" asks, so only "awake" can be seen here).
  EXPECT_TRUE(session->wayland->globals().outputPower);
  EXPECT_FALSE(desktop.displayAsleep());
}

TEST_F(SwaySession, RecordsEveryStayAsOneBlockAndIdleTimeClosesIt) {
  ORLUNE_IN_PRIVATE_SESSION();
  if (!testing::findProgram("foot") || !testing::findProgram("xterm") || !testing::findProgram("wtype"))
    GTEST_SKIP() << "foot, xterm or wtype is not installed";
  ASSERT_TRUE(startSession()) << (sway->available() ? sway->log() : sway->unavailable());
  auto session = desktopOver(WaylandCompositor::wlroots);
  ASSERT_TRUE(session->ok());
  ASSERT_TRUE(sway->focus("Native notes"));
  std::int64_t lastInput = 0;
  std::vector<RecordedBlock> blocks;
  {
    std::optional<KeepPresent> present(std::in_place, [&] {
      tap();
      lastInput = wallNow();
    });
    RecordedSession recorded(*session->desktop);
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(sway->focus("X shell"));
    // Longer here, and one keyboard typing through the whole stay: on a busy
    // machine Xwayland can drop the first keys of each new virtual keyboard
    // (every tap above is one), and the block must see some typed.
    std::vector<std::string> taps = {"wtype"};
    for (int i = 0; i < 16; ++i) taps.insert(taps.end(), {"-s", "300", "-k", "Shift_L"});
    auto typist = ChildProcess::start(taps, sway->clientEnvironment());
    std::this_thread::sleep_for(5s);
    typist.wait(5s);
    ASSERT_TRUE(sway->focus("Native plan"));
    std::this_thread::sleep_for(3s);
    // Away from the keyboard: the block ends where the input stopped.
    present.reset();
    std::this_thread::sleep_for(RecordedSession::kIdleThreshold + 2500ms);
    blocks = recorded.stop();
  }
  const std::string said = describe(blocks);
  ASSERT_EQ(blocks.size(), 3u) << said;
  EXPECT_EQ(blocks[0].bundleID, "foot") << said;
  EXPECT_EQ(blocks[0].appName, "Foot") << said;
  EXPECT_EQ(blocks[2].bundleID, "org.orlune.TestPlan") << said;
  EXPECT_EQ(blocks[2].title, "Native plan") << said;
  EXPECT_NE(blocks[1].bundleID, "foot") << said;
  EXPECT_NE(blocks[1].bundleID, "org.orlune.TestPlan") << said;
  for (const auto& block : blocks) EXPECT_GE(block.end - block.start, 2000) << said;
  // Keys into native windows: not measured (never 0 as a measure); into the
  // X11 window: counted.
  EXPECT_EQ(blocks[0].signalVersion, kEngagementSignalsWithoutTyping) << said;
  EXPECT_EQ(blocks[2].signalVersion, kEngagementSignalsWithoutTyping) << said;
  EXPECT_EQ(blocks[1].signalVersion, kEngagementSignalsWithTyping) << said;
  EXPECT_GT(blocks[1].typingSeconds, 0) << said;
  EXPECT_NEAR(static_cast<double>(blocks[2].end), static_cast<double>(lastInput), 1500.0) << said;
}

TEST_F(SwaySession, AFrontNobodyNamesIsNotBookedToTheLastXWaylandWindow) {
  ORLUNE_IN_PRIVATE_SESSION();
  if (!testing::findProgram("foot") || !testing::findProgram("xterm") || !testing::findProgram("wtype"))
    GTEST_SKIP() << "foot, xterm or wtype is not installed";
  ASSERT_TRUE(startSession()) << (sway->available() ? sway->log() : sway->unavailable());
  // As on GNOME: the compositor names no window, XWayland still does.
  auto session = desktopOver(WaylandCompositor::gnome);
  ASSERT_TRUE(session->ok());
  EXPECT_EQ(session->desktop->coverage(), FrontWindowCoverage::gnomeExtensionNotInstalled);
  ASSERT_TRUE(sway->focus("X shell"));
  std::vector<RecordedBlock> blocks;
  std::int64_t leftX11 = 0;
  {
    KeepPresent present([&] { tap(); });
    RecordedSession recorded(*session->desktop);
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(sway->focus("Native notes"));
    leftX11 = wallNow();
    EXPECT_TRUE(eventuallyTrue([&] { return session->desktop->frontmostApplication()->frontUnseen; }, 5s));
    std::this_thread::sleep_for(4s);
    EXPECT_FALSE(recorded.watcher().pendingUnobservedIntervals().empty());
    ASSERT_TRUE(sway->focus("X shell"));
    std::this_thread::sleep_for(3s);
    blocks = recorded.stop();
  }
  const std::string said = describe(blocks);
  ASSERT_EQ(blocks.size(), 2u) << said;
  EXPECT_EQ(blocks[0].bundleID, blocks[1].bundleID) << said;
  // The first xterm stay ends when the unseen window took the front.
  EXPECT_NEAR(static_cast<double>(blocks[0].end), static_cast<double>(leftX11), 1000.0) << said;
  EXPECT_GE(blocks[1].start - blocks[0].end, 3500) << said;
}

class KWinSession : public ::testing::Test {
 protected:
  std::unique_ptr<testing::TestKWin> kwin;
  std::vector<ChildProcess> windows;

  bool startSession(bool screenLocker = false) {
    testing::TestKWin::Options options;
    options.screenLocker = screenLocker;
    kwin = std::make_unique<testing::TestKWin>(std::move(options));
    if (!kwin->available()) return false;
    windows.push_back(startZenity("Zen notes"));
    windows.push_back(startZenity("Zen plan"));
    windows.push_back(
        ChildProcess::start({"xterm", "-T", "X shell", "-e", "sleep", "300"}, kwin->clientEnvironment()));
    return eventuallyTrue([&] { return kwin->activate("X shell"); }, 20s);
  }
  // Activates the window until `shown` says it is in front (a window that
  // has just mapped may not take the activation yet).
  bool show(const std::string& caption, const std::function<bool()>& shown) {
    return eventuallyTrue(
        [&] {
          if (!kwin->activate(caption)) return false;
          return eventuallyTrue(shown, 400ms);
        },
        15s);
  }
  bool show(const std::string& caption, WaylandSessionDesktop& desktop) {
    return show(caption, [&] {
      const auto front = desktop.frontmostApplication();
      return front && titled(*front, desktop, caption);
    });
  }
  // A GTK window on the compositor. Each zenity is a process of its own: on
  // a session bus the second would hand its window to the first.
  ChildProcess startZenity(const std::string& title) {
    auto env = kwin->clientEnvironment();
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent";
    return ChildProcess::start({"zenity", "--info", "--title", title, "--text", title}, env);
  }
  std::unique_ptr<SessionDesktop> desktopOver() {
    return std::make_unique<SessionDesktop>(WaylandCompositor::kwin, kwin->waylandSocket(),
                                            kwin->x11Display(), kwin->busAddress(), nullptr);
  }
};

TEST_F(KWinSession, ItsScriptReportsEachActivationOnlyKWinMayReportAndTheScriptLeavesWithUs) {
  ORLUNE_IN_PRIVATE_SESSION();
  if (!testing::findProgram("zenity") || !testing::findProgram("xterm"))
    GTEST_SKIP() << "zenity or xterm is not installed";
  ASSERT_TRUE(startSession()) << (kwin->available() ? kwin->log() : kwin->unavailable());
  std::atomic<int> changes{0};
  KWinWindowReports::Options options;
  options.busAddress = kwin->busAddress();
  options.onChange = [&] { ++changes; };
  auto reports = KWinWindowReports::start(std::move(options));
  ASSERT_TRUE(reports);
  ASSERT_TRUE(eventuallyTrue([&] { return reports->reporting(); }, 30s)) << kwin->log();
  const std::string plugin = "orlune-window-reports-" + std::to_string(::getpid());
  EXPECT_EQ(kwin->isScriptLoaded(plugin), true);

  // Both windows are in front once, so neither can still be mapping (and so
  // take the front) when the checks below read the active window.
  for (const std::string caption : {"Zen notes", "Zen plan"}) {
    ASSERT_TRUE(show(caption, [&] {
      const auto active = reports->activeWindow();
      return active && active->caption == caption;
    }));
  }
  const auto active = reports->activeWindow();
  EXPECT_EQ(active->pid, windows[1].pid());
  EXPECT_EQ(active->desktopFileName, "zenity");

  // Anyone else on the bus is refused.
  {
    sd_bus* forger = nullptr;
    ASSERT_GE(sd_bus_new(&forger), 0);
    sd_bus_set_address(forger, kwin->busAddress().c_str());
    sd_bus_set_bus_client(forger, 1);
    ASSERT_GE(sd_bus_start(forger), 0);
    const auto refusedBefore = reports->refused();
    sd_bus_error error = SD_BUS_ERROR_NULL;
    EXPECT_LT(sd_bus_call_method(forger, reports->busName().c_str(),
                                 std::string(KWinWindowReports::kObjectPath).c_str(),
                                 std::string(KWinWindowReports::kInterface).c_str(),
                                 std::string(KWinWindowReports::kMethod).c_str(), &error, nullptr, "s",
                                 R"({"caption":"Forged","resourceClass":"forged","pid":1})"),
              0);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(forger);
    EXPECT_EQ(reports->refused(), refusedBefore + 1);
    EXPECT_EQ(reports->activeWindow()->caption, "Zen plan");
  }

  // A new KWin gets the script again.
  ASSERT_TRUE(kwin->restart()) << kwin->log();
  windows.push_back(startZenity("After restart"));
  EXPECT_TRUE(show("After restart", [&] {
    const auto now = reports->activeWindow();
    return reports->reporting() && now && now->caption == "After restart";
  })) << kwin->log();

  // Leaving unloads it.
  reports.reset();
  EXPECT_EQ(kwin->isScriptLoaded(plugin), false);
}

TEST_F(KWinSession, RecordsEveryStayAsOneBlockAndIdleTimeClosesIt) {
  ORLUNE_IN_PRIVATE_SESSION();
  if (!testing::findProgram("zenity") || !testing::findProgram("xterm"))
    GTEST_SKIP() << "zenity or xterm is not installed";
  ASSERT_TRUE(startSession(/*screenLocker=*/true)) << (kwin->available() ? kwin->log() : kwin->unavailable());
  auto session = desktopOver();
  ASSERT_TRUE(session->ok());
  WaylandSessionDesktop& desktop = *session->desktop;
  ASSERT_TRUE(eventuallyTrue([&] { return desktop.coverage() == FrontWindowCoverage::complete; }, 30s))
      << kwin->log();
  // Each window in front once first: one that maps late would take the
  // front from the stay under way (KWin gives it to a new window).
  for (const char* caption : {"Zen plan", "X shell", "Zen notes"})
    ASSERT_TRUE(show(caption, desktop)) << caption;
  const auto front = desktop.frontmostApplication();
  ASSERT_TRUE(front);
  EXPECT_EQ(front->pid, windows[0].pid());
  EXPECT_EQ(desktop.keyDownCount(), std::nullopt);

  ASSERT_TRUE(kwin->simulateUserActivity());
  std::int64_t lastInput = 0;
  std::vector<RecordedBlock> blocks;
  {
    std::optional<KeepPresent> present(std::in_place, [&] {
      kwin->simulateUserActivity();
      lastInput = wallNow();
    });
    RecordedSession recorded(desktop);
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(show("X shell", desktop));
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(show("Zen plan", desktop));
    std::this_thread::sleep_for(3s);
    present.reset();
    std::this_thread::sleep_for(RecordedSession::kIdleThreshold + 2500ms);
    blocks = recorded.stop();
  }
  const std::string said = describe(blocks);
  ASSERT_EQ(blocks.size(), 3u) << said;
  EXPECT_EQ(blocks[0].bundleID, "zenity") << said;
  EXPECT_EQ(blocks[0].title, "Zen notes") << said;
  EXPECT_EQ(blocks[2].title, "Zen plan") << said;
  EXPECT_NE(blocks[1].bundleID, "zenity") << said;
  EXPECT_EQ(blocks[0].signalVersion, kEngagementSignalsWithoutTyping) << said;
  EXPECT_EQ(blocks[1].signalVersion, kEngagementSignalsWithTyping) << said;
  for (const auto& block : blocks) EXPECT_GE(block.end - block.start, 2000) << said;
  EXPECT_NEAR(static_cast<double>(blocks[2].end), static_cast<double>(lastInput), 1500.0) << said;
}

// ---- GNOME Shell, through the app's extension.

TEST(WaylandSessionRules, TheGnomeExtensionsStatusIsToldFromTheShellsWord) {
  using S = GnomeExtensionStatus;
  const struct {
    bool served;
    std::optional<int> state;
    bool installed;
    S status;
  } cases[] = {
      {true, 1, true, S::running},
      {false, std::nullopt, false, S::notInstalled},
      {false, 99, false, S::notInstalled},
      {false, std::nullopt, true, S::needsLogin},
      {false, 2, true, S::off},
      {false, 6, true, S::off},
      {false, 3, true, S::failed},
      {false, 4, true, S::failed},
      {false, 1, true, S::needsLogin},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gnomeExtensionStatus(c.served, c.state, c.installed), c.status)
        << c.served << " " << c.state.value_or(-1) << " " << c.installed;
  }
  EXPECT_EQ(gnomeShellMajorVersion("43.9"), 43);
  EXPECT_EQ(gnomeShellMajorVersion("45"), 45);
  EXPECT_EQ(gnomeShellMajorVersion("forty"), std::nullopt);
  EXPECT_EQ(gnomeShellMajorVersion("43x"), std::nullopt);
  // Each shell gets the form it loads, and both say who they are.
  EXPECT_NE(gnomeExtensionFilesFor(43).extension.find("function init()"), std::string_view::npos);
  EXPECT_NE(gnomeExtensionFilesFor(46).extension.find("export default class"), std::string_view::npos);
  for (int version : {43, 46}) {
    EXPECT_NE(gnomeExtensionFilesFor(version).metadata.find("\"front-window@orlune.app\""),
              std::string_view::npos);
    // It offers the window in front and nothing else.
    EXPECT_EQ(gnomeExtensionFilesFor(version).extension.find("<method name=", 0),
              gnomeExtensionFilesFor(version).extension.rfind("<method name="));
  }
}

class GnomeSession : public ::testing::Test {
 protected:
  std::unique_ptr<testing::TestGnomeShell> shell;
  std::vector<ChildProcess> windows;

  // GNOME Shell with two GTK windows on Wayland and an xterm through
  // XWayland.
  bool startSession(bool extension = true) {
    testing::TestGnomeShell::Options options;
    options.frontWindowExtension = extension;
    shell = std::make_unique<testing::TestGnomeShell>(options);
    if (!shell->available()) return false;
    windows.push_back(startZenity("Zen notes"));
    windows.push_back(startZenity("Zen plan"));
    windows.push_back(
        ChildProcess::start({"xterm", "-T", "X shell", "-e", "sleep", "300"}, shell->clientEnvironment()));
    return eventuallyTrue(
        [&] {
          const std::string list = shell->windows();
          return list.find("\"Zen notes\"") != std::string::npos &&
                 list.find("\"Zen plan\"") != std::string::npos &&
                 list.find("\"X shell\"") != std::string::npos;
        },
        20s);
  }
  ChildProcess startZenity(const std::string& title) {
    auto env = shell->clientEnvironment();
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent";
    return ChildProcess::start({"zenity", "--info", "--title", title, "--text", title}, env);
  }
  std::unique_ptr<SessionDesktop> desktopOver() {
    // Mutter's XWayland lets in only clients with its authority file.
    const auto env = shell->clientEnvironment();
    if (const auto found = env.find("XAUTHORITY"); found != env.end())
      ::setenv("XAUTHORITY", found->second.c_str(), 1);
    return std::make_unique<SessionDesktop>(WaylandCompositor::gnome, shell->waylandSocket(),
                                            shell->x11Display(), shell->busAddress(), nullptr);
  }
  bool show(const std::string& title, WaylandSessionDesktop& desktop) {
    return eventuallyTrue(
        [&] {
          if (!shell->activate(title)) return false;
          return eventuallyTrue(
              [&] {
                const auto front = desktop.frontmostApplication();
                return front && titled(*front, desktop, title);
              },
              400ms);
        },
        15s);
  }
};

TEST_F(GnomeSession, NamesNativeAndXWaylandWindowsWithTheirProcessesAndOnlyTheShellMayReport) {
  ORLUNE_IN_PRIVATE_SESSION();
  if (!testing::findProgram("zenity") || !testing::findProgram("xterm"))
    GTEST_SKIP() << "zenity or xterm is not installed";
  ASSERT_TRUE(startSession()) << (shell->available() ? shell->log() : shell->unavailable());
  auto session = desktopOver();
  ASSERT_TRUE(session->x11 && session->desktop);
  WaylandSessionDesktop& desktop = *session->desktop;
  ASSERT_TRUE(eventuallyTrue([&] { return desktop.coverage() == FrontWindowCoverage::complete; }, 30s))
      << static_cast<int>(desktop.coverage());

  // A GTK window on Wayland: named through the extension, with its process.
  ASSERT_TRUE(show("Zen notes", desktop)) << shell->windows();
  auto front = desktop.frontmostApplication();
  EXPECT_EQ(front->bundleID, "zenity");
  EXPECT_EQ(front->pid, windows[0].pid());
  EXPECT_EQ(desktop.keyDownCount(), std::nullopt);
  ASSERT_TRUE(show("Zen plan", desktop));
  EXPECT_EQ(desktop.frontmostApplication()->pid, windows[1].pid());

  // The xterm: the X server's identity, keys counted there.
  ASSERT_TRUE(show("X shell", desktop));
  front = desktop.frontmostApplication();
  EXPECT_EQ(front->pid, windows[2].pid());
  EXPECT_NE(front->bundleID, "zenity");
  EXPECT_TRUE(eventuallyTrue([&] { return desktop.keyDownCount().has_value(); }, 5s));

  // Someone else claiming to speak for the shell changes nothing.
  {
    sd_bus* bus = nullptr;
    ASSERT_GE(sd_bus_new(&bus), 0);
    ASSERT_GE(sd_bus_set_address(bus, shell->busAddress().c_str()), 0);
    sd_bus_set_bus_client(bus, 1);
    ASSERT_GE(sd_bus_start(bus), 0);
    sd_bus_message* signal = nullptr;
    ASSERT_GE(
        sd_bus_message_new_signal(bus, &signal, std::string(kGnomeFrontWindowPath).c_str(),
                                  std::string(kGnomeFrontWindowInterface).c_str(), "FrontWindowChanged"),
        0);
    sd_bus_message_append(signal, "a{sv}", 3, "title", "s", "Forged", "wm_class", "s", "forged", "x11", "b",
                          0);
    sd_bus_send(bus, signal, nullptr);
    sd_bus_message_unref(signal);
    sd_bus_flush_close_unref(bus);
  }
  std::this_thread::sleep_for(500ms);
  front = desktop.frontmostApplication();
  EXPECT_EQ(front->pid, windows[2].pid());
  EXPECT_NE(front->bundleID, "forged");
  EXPECT_TRUE(titled(*front, desktop, "X shell"));

  // Idle time from Mutter: grows without input, starts again with it.
  EXPECT_TRUE(eventuallyTrue([&] { return desktop.idleSeconds().value_or(0) >= 2.0; }, 6s));
  ASSERT_TRUE(shell->tap());
  EXPECT_TRUE(eventuallyTrue([&] { return desktop.idleSeconds().value_or(99) < 1.0; }, 3s));
}

TEST_F(GnomeSession, RecordsEveryStayAsOneBlockAndIdleTimeClosesIt) {
  ORLUNE_IN_PRIVATE_SESSION();
  if (!testing::findProgram("zenity") || !testing::findProgram("xterm"))
    GTEST_SKIP() << "zenity or xterm is not installed";
  ASSERT_TRUE(startSession()) << (shell->available() ? shell->log() : shell->unavailable());
  auto session = desktopOver();
  ASSERT_TRUE(session->x11 && session->desktop);
  ASSERT_TRUE(
      eventuallyTrue([&] { return session->desktop->coverage() == FrontWindowCoverage::complete; }, 30s))
      << "coverage " << static_cast<int>(session->desktop->coverage()) << "\n"
      << shell->log();
  ASSERT_TRUE(show("Zen notes", *session->desktop));
  std::int64_t lastInput = 0;
  std::vector<RecordedBlock> blocks;
  {
    std::optional<KeepPresent> present(std::in_place, [&] {
      shell->tap();
      lastInput = wallNow();
    });
    RecordedSession recorded(*session->desktop);
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(shell->activate("X shell"));
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(shell->activate("Zen plan"));
    std::this_thread::sleep_for(3s);
    present.reset();
    std::this_thread::sleep_for(RecordedSession::kIdleThreshold + 2500ms);
    blocks = recorded.stop();
  }
  const std::string said = describe(blocks);
  ASSERT_EQ(blocks.size(), 3u) << said;
  EXPECT_EQ(blocks[0].bundleID, "zenity") << said;
  EXPECT_EQ(blocks[0].title, "Zen notes") << said;
  EXPECT_NE(blocks[1].bundleID, "zenity") << said;
  EXPECT_EQ(blocks[1].title, "X shell") << said;
  EXPECT_EQ(blocks[2].bundleID, "zenity") << said;
  EXPECT_EQ(blocks[2].title, "Zen plan") << said;
  for (const auto& block : blocks) EXPECT_GE(block.end - block.start, 2000) << said;
  EXPECT_EQ(blocks[0].signalVersion, kEngagementSignalsWithoutTyping) << said;
  EXPECT_EQ(blocks[1].signalVersion, kEngagementSignalsWithTyping) << said;
  // Idle time closes the last block where the input stopped.
  EXPECT_NEAR(static_cast<double>(blocks[2].end), static_cast<double>(lastInput), 1500.0) << said;
}

TEST_F(GnomeSession, WithoutTheExtensionTheFrontIsAnExplainedGapUntilTheUserSetsItUp) {
  ORLUNE_IN_PRIVATE_SESSION();
  if (!testing::findProgram("zenity") || !testing::findProgram("xterm"))
    GTEST_SKIP() << "zenity or xterm is not installed";
  if (!testing::findProgram("gnome-extensions")) GTEST_SKIP() << "gnome-extensions is not installed";
  ASSERT_TRUE(startSession(false)) << (shell->available() ? shell->log() : shell->unavailable());
  // The setup below runs programs with the session's environment.
  for (const auto& [name, value] : shell->clientEnvironment()) ::setenv(name.c_str(), value.c_str(), 1);
  auto session = desktopOver();
  ASSERT_TRUE(session->x11 && session->desktop);
  WaylandSessionDesktop& desktop = *session->desktop;
  ASSERT_TRUE(eventuallyTrue(
      [&] { return desktop.coverage() == FrontWindowCoverage::gnomeExtensionNotInstalled; }, 10s));
  EXPECT_NE(frontWindowCoverageCallout(desktop.coverage()), nullptr);
  EXPECT_EQ(frontWindowCoverageAction(desktop.coverage()), &front_window_texts::kInstallGnomeExtension);

  // The xterm is named; a GTK window on Wayland is not, and its time is no
  // one's: the xterm's block ends where it began.
  ASSERT_TRUE(eventuallyTrue(
      [&] {
        shell->activate("X shell");
        const auto front = desktop.frontmostApplication();
        return front && !front->frontUnseen && front->pid == windows[2].pid();
      },
      15s));
  std::vector<RecordedBlock> blocks;
  std::int64_t leftX11 = 0;
  {
    KeepPresent present([&] { shell->tap(); });
    RecordedSession recorded(desktop);
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(shell->activate("Zen notes"));
    leftX11 = wallNow();
    EXPECT_TRUE(eventuallyTrue([&] { return desktop.frontmostApplication()->frontUnseen; }, 5s));
    std::this_thread::sleep_for(4s);
    EXPECT_FALSE(recorded.watcher().pendingUnobservedIntervals().empty());
    ASSERT_TRUE(shell->activate("X shell"));
    std::this_thread::sleep_for(3s);
    blocks = recorded.stop();
  }
  const std::string said = describe(blocks);
  ASSERT_EQ(blocks.size(), 2u) << said;
  EXPECT_NEAR(static_cast<double>(blocks[0].end), static_cast<double>(leftX11), 1000.0) << said;
  EXPECT_GE(blocks[1].start - blocks[0].end, 3500) << said;

  // The user has it set up: the files go into their extensions folder and
  // it is turned on; the running shell loads it at the next login.
  std::promise<bool> setUp;
  GnomeExtensionSetup setup;
  setup.busAddress = shell->busAddress();
  setUpGnomeExtension(setup, [&](bool done) { setUp.set_value(done); });
  auto answer = setUp.get_future();
  ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(answer.get());
  EXPECT_TRUE(std::filesystem::exists(shell->userExtensionFolder() / "front-window@orlune.app/extension.js"));
  EXPECT_TRUE(eventuallyTrue(
      [&] { return desktop.coverage() == FrontWindowCoverage::gnomeExtensionNeedsLogin; }, 20s))
      << static_cast<int>(desktop.coverage());
  // A new login: a new shell, with its XWayland, and the app started again.
  session.reset();
  ASSERT_TRUE(shell->restart()) << shell->log();
  session = desktopOver();
  ASSERT_TRUE(session->desktop);
  EXPECT_TRUE(
      eventuallyTrue([&] { return session->desktop->coverage() == FrontWindowCoverage::complete; }, 30s))
      << static_cast<int>(session->desktop->coverage());
}

}  // namespace
}  // namespace orlune

#include <gtest/gtest.h>
// Xlib defines None, which Google Test also names: it comes after.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/dpms.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "base/main_executor.h"
#include "capture/accessibility_event_source.h"
#include "platform/application_identity.h"
#include "platform/x11_desktop_monitor.h"
#include "platform/x11_workspace.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

// One desktop for the whole binary: starting Xvfb and openbox per test
// would dominate the run.
testing::TestDesktop* sharedDesktop = nullptr;

class DesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { sharedDesktop = new testing::TestDesktop(); }
  void TearDown() override {
    delete sharedDesktop;
    sharedDesktop = nullptr;
  }
};
const auto* const desktopEnvironment = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

// A tiny X client of the test's own: top-level windows with the properties
// applications set, and the clipboard owner.
class TestClient {
 public:
  explicit TestClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~TestClient() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }
  Display* display() const { return display_; }

  Window createWindow(const std::string& title, const char* instance, const char* windowClass) {
    const Window window =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 200, 100, 0, 0, 0);
    XClassHint hint{const_cast<char*>(instance), const_cast<char*>(windowClass)};
    XSetClassHint(display_, window, &hint);
    setTitle(window, title);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    XTextProperty machine;
    char* hostList[] = {host};
    XStringListToTextProperty(hostList, 1, &machine);
    XSetWMClientMachine(display_, window, &machine);
    XFree(machine.value);
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
  }
  void setTitle(Window window, std::string_view utf8) {
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                    XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    XSync(display_, False);
  }
  void setLatin1Name(Window window, std::string_view latin1) {
    XDeleteProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False));
    XChangeProperty(display_, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
    XSync(display_, False);
  }
  void setIcon(Window window, int width, int height, std::uint32_t colour) {
    std::vector<unsigned long> data = {static_cast<unsigned long>(width), static_cast<unsigned long>(height)};
    data.resize(2 + static_cast<std::size_t>(width * height), colour);
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
    XSync(display_, False);
  }
  void remap(Window window) {
    XUnmapWindow(display_, window);
    XMapWindow(display_, window);
    XSync(display_, False);
  }
  void destroy(Window window) {
    XDestroyWindow(display_, window);
    XSync(display_, False);
  }
  void takeClipboard(Window window) {
    XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), window, CurrentTime);
    XSync(display_, False);
  }

 private:
  Display* display_;
};

class X11DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sharedDesktop || !sharedDesktop->available()) {
      GTEST_SKIP() << "no X desktop for this test: "
                   << (sharedDesktop ? sharedDesktop->unavailable() : std::string("not started"));
    }
    client = std::make_unique<TestClient>(sharedDesktop->display());
    ASSERT_TRUE(client->ok());
    monitor = X11DesktopMonitor::start({.displayName = sharedDesktop->display(), .refreshInterval = 50ms});
    ASSERT_TRUE(monitor);
    std::filesystem::create_directories(dir / "applications");
    std::ofstream(dir / "applications" / "org.example.Notes.desktop")
        << "[Desktop Entry]\nType=Application\nName=Notes\nName[de]=Notizen\nStartupWMClass=NotesWindow\n"
           "Icon=org.example.Notes\nExec=notes\n";
    identities = std::make_unique<ApplicationIdentityResolver>(
        std::vector<std::filesystem::path>{dir / "applications"}, "de_DE");
    workspace = std::make_unique<X11Workspace>(*monitor, *identities, main);
  }
  void TearDown() override {
    workspace.reset();
    monitor.reset();
  }

  // Waits until the window manager manages the window, then activates it,
  // trying again while the machine is too busy for the first request.
  bool activate(Window window) {
    if (!waitUntilManaged(window)) {
      ADD_FAILURE() << "window manager never managed the window " << window;
      return false;
    }
    const bool ok = eventually(
        [&] {
          sharedDesktop->run({"xdotool", "windowactivate", "--sync", std::to_string(window)});
          return eventually(
              [&] { return monitor->frontWindow() && monitor->frontWindow()->window == window; }, 2s);
        },
        30s);
    if (!ok) {
      const auto front = monitor->frontWindow();
      ADD_FAILURE() << "window " << window << " never active; the monitor has "
                    << (front ? front->window : 0);
    }
    return ok;
  }

  // A window mapped while the window manager was still starting can be
  // missed by it; mapping it again makes the manager see it.
  bool waitUntilManaged(Window window) {
    return eventually(
        [&] {
          for (int i = 0; i < 100; ++i) {
            for (const auto& client : monitor->clientWindows()) {
              if (client.window == window) return true;
            }
            std::this_thread::sleep_for(20ms);
          }
          client->remap(window);
          return false;
        },
        20s);
  }

  testing::TempDir dir;
  ManualMainExecutor main;
  std::unique_ptr<TestClient> client;
  std::unique_ptr<X11DesktopMonitor> monitor;
  std::unique_ptr<ApplicationIdentityResolver> identities;
  std::unique_ptr<X11Workspace> workspace;
};

TEST_F(X11DesktopTest, FollowsTheActiveWindowAndNamesItsApplication) {
  const Window notes = client->createWindow("Shopping list", "notes", "NotesWindow");
  const Window other = client->createWindow("Other window", "unknown-tool", "UnknownTool");
  ASSERT_TRUE(activate(notes));

  const auto front = monitor->frontWindow();
  EXPECT_EQ(front->title, "Shopping list");
  EXPECT_EQ(front->pid, ::getpid()) << "the pid the server records for the window's client";
  EXPECT_TRUE(eventually([&] { return workspace->frontmostApplication().has_value(); }));
  const auto application = workspace->frontmostApplication();
  ASSERT_TRUE(application);
  EXPECT_EQ(application->bundleID, "org.example.Notes");
  EXPECT_EQ(application->localizedName, "Notizen");
  EXPECT_EQ(application->pid, ::getpid());
  EXPECT_EQ(application->bundlePath, (dir / "applications" / "org.example.Notes.desktop").string());
  EXPECT_FALSE(application->screenAway);

  ASSERT_TRUE(activate(other));
  EXPECT_TRUE(eventually([&] {
    const auto app = workspace->frontmostApplication();
    return app && app->bundleID == "UnknownTool" && app->localizedName == "UnknownTool";
  })) << "an application without a desktop entry is named by its window class";

  client->destroy(notes);
  client->destroy(other);
}

TEST_F(X11DesktopTest, ActivationsAndTitleChangesAskForAReading) {
  const Window first = client->createWindow("First", "first", "First");
  const Window second = client->createWindow("Second", "second", "Second");
  ASSERT_TRUE(activate(first));
  // The workspace learns of the activation asynchronously.
  ASSERT_TRUE(eventually([&] {
    main.runPending();
    const auto application = workspace->frontmostApplication();
    return application && application->pid == ::getpid();
  }));

  AXEventSource source(*workspace);
  int readings = 0;
  source.onContextChange = [&] { ++readings; };
  source.start();
  EXPECT_EQ(source.observedPID(), ::getpid());

  ASSERT_TRUE(activate(second));
  EXPECT_TRUE(eventually([&] {
    main.runPending();
    return readings >= 1;
  }));

  const int before = readings;
  client->setTitle(second, "Second \xE2\x80\x94 edited");
  // A late activation event may ask for a reading before the new title
  // arrives: wait for both.
  EXPECT_TRUE(eventually([&] {
    main.runPending();
    return readings > before && monitor->frontWindow() &&
           monitor->frontWindow()->title == "Second \xE2\x80\x94 edited";
  }));
  EXPECT_EQ(monitor->frontWindow()->title, "Second \xE2\x80\x94 edited");

  // A burst of title changes is one request, not one per change.
  main.runPending();
  const int beforeBurst = readings;
  for (int i = 0; i < 50; ++i) client->setTitle(second, "Burst " + std::to_string(i));
  EXPECT_TRUE(eventually([&] { return monitor->frontWindow()->title == "Burst 49"; }));
  std::this_thread::sleep_for(100ms);
  main.runPending();
  EXPECT_GT(readings, beforeBurst);
  EXPECT_LT(readings - beforeBurst, 50);

  client->destroy(first);
  client->destroy(second);
}

TEST_F(X11DesktopTest, ContentChangesReachOnlyThatProcessesObserversAsOneCall) {
  int ours = 0;
  int others = 0;
  auto mine = workspace->observeProcess(static_cast<std::int32_t>(::getpid()), [&] { ++ours; });
  auto theirs = workspace->observeProcess(1, [&] { ++others; });
  ASSERT_TRUE(mine);
  main.runPending();
  ours = 0;
  others = 0;
  for (int i = 0; i < 5; ++i) workspace->processContentChanged(static_cast<std::int32_t>(::getpid()));
  main.runPending();
  EXPECT_EQ(ours, 1);
  EXPECT_EQ(others, 0);
  mine.reset();
  workspace->processContentChanged(static_cast<std::int32_t>(::getpid()));
  main.runPending();
  EXPECT_EQ(ours, 1);
}

TEST_F(X11DesktopTest, TitlesAreRepairedAndConverted) {
  const Window window = client->createWindow("x", "titles", "Titles");
  ASSERT_TRUE(activate(window));
  client->setTitle(window, std::string("bad \xFF\xFE bytes\0hidden", 20));
  EXPECT_TRUE(eventually([&] {
    return monitor->frontWindow()->title == "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes";
  })) << monitor->frontWindow()->title;
  client->setLatin1Name(window, "caf\xE9");
  EXPECT_TRUE(eventually([&] { return monitor->frontWindow()->title == "caf\xC3\xA9"; }))
      << monitor->frontWindow()->title;
  client->destroy(window);
}

TEST_F(X11DesktopTest, AVanishedWindowIsNoFrontApplication) {
  const Window window = client->createWindow("Going away", "gone", "Gone");
  ASSERT_TRUE(activate(window));
  client->destroy(window);
  EXPECT_TRUE(eventually([&] {
    const auto front = monitor->frontWindow();
    return !front || front->window != window;
  }));
  EXPECT_TRUE(monitor->isConnected());
}

TEST_F(X11DesktopTest, CountsKeysAndClipboardChangesWithoutReadingThem) {
  const Window window = client->createWindow("Typing", "typing", "Typing");
  ASSERT_TRUE(activate(window));
  const auto keysBefore = monitor->keyDownCount();
  ASSERT_TRUE(keysBefore);
  ASSERT_TRUE(sharedDesktop->run({"xdotool", "key", "--delay", "5", "a", "b", "c"}));
  EXPECT_TRUE(eventually([&] { return monitor->keyDownCount() >= *keysBefore + 3; }));
  EXPECT_TRUE(eventually([&] { return monitor->idleSeconds() && *monitor->idleSeconds() < 2.0; }));

  const auto clipboardBefore = monitor->clipboardChangeCount();
  ASSERT_TRUE(clipboardBefore);
  client->takeClipboard(window);
  EXPECT_TRUE(eventually([&] { return monitor->clipboardChangeCount() == *clipboardBefore + 1; }));
  client->takeClipboard(window);
  EXPECT_TRUE(eventually([&] { return monitor->clipboardChangeCount() == *clipboardBefore + 2; }));
  client->destroy(window);
}

TEST_F(X11DesktopTest, TheScreenSaverMakesTheUserAway) {
  XForceScreenSaver(client->display(), ScreenSaverActive);
  XSync(client->display(), False);
  EXPECT_TRUE(eventually([&] { return monitor->screenSaverActive(); }));
  const auto away = workspace->frontmostApplication();
  ASSERT_TRUE(away);
  EXPECT_TRUE(away->screenAway);
  XForceScreenSaver(client->display(), ScreenSaverReset);
  XSync(client->display(), False);
  EXPECT_TRUE(eventually([&] { return !monitor->screenSaverActive(); }));
}

TEST_F(X11DesktopTest, ASleepingDisplayIsSeen) {
  int event = 0;
  int error = 0;
  if (!DPMSQueryExtension(client->display(), &event, &error)) GTEST_SKIP() << "this X server has no DPMS";
  DPMSEnable(client->display());
  DPMSForceLevel(client->display(), DPMSModeOff);
  XSync(client->display(), False);
  EXPECT_TRUE(eventually([&] { return monitor->displayAsleep(); }));
  DPMSForceLevel(client->display(), DPMSModeOn);
  XSync(client->display(), False);
  EXPECT_TRUE(eventually([&] { return !monitor->displayAsleep(); }));
}

TEST_F(X11DesktopTest, WindowTitlesAndIconsOfAnApplication) {
  const Window meeting = client->createWindow("Zoom Meeting", "zoom", "zoom");
  const Window home = client->createWindow("Zoom Workplace", "zoom", "zoom");
  ASSERT_TRUE(waitUntilManaged(meeting));
  ASSERT_TRUE(waitUntilManaged(home));
  client->setIcon(meeting, 16, 16, 0xFF336699);
  client->setIcon(home, 16, 16, 0xFF336699);
  EXPECT_TRUE(eventually([&] {
    auto titles = workspace->windowTitles("us.zoom.xos");
    std::sort(titles.begin(), titles.end());
    return titles == std::vector<std::string>{"Zoom Meeting", "Zoom Workplace"};
  })) << "the alias table names Zoom by its table identifier";
  std::optional<AppIconImage> icon;
  EXPECT_TRUE(eventually([&] {
    icon = workspace->applicationIcon("us.zoom.xos");
    return icon && icon->width == 16;
  }));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 16);
  EXPECT_EQ(icon->argb.size(), 256u);
  EXPECT_EQ(icon->argb.front(), 0xFF336699u);
  client->destroy(meeting);
  client->destroy(home);
}

TEST(X11DesktopMonitorTest, NoDisplayIsNoMonitor) {
  EXPECT_EQ(X11DesktopMonitor::start({.displayName = ":65000"}), nullptr);
}

}  // namespace
}  // namespace orlune

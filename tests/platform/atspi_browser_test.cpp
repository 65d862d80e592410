#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "capture/ax_reader.h"
#include "capture/browser_url_reader.h"
#include "capture/firefox_session_store.h"
#include "platform/atspi_accessibility_tree.h"
#include "platform/atspi_event_watch.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using Status = BrowserPrivateMode::Status;

bool waitForBrowser(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(200ms);
  }
  return condition();
}

// Two small pages on a loopback port of the test's own.
class LoopbackPages {
 public:
  LoopbackPages() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackPages() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    if (thread_.joinable()) thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  bool available() const { return port_ != 0; }

 private:
  void serve() {
    while (!stopping_) {
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) {
        if (stopping_) return;
        continue;
      }
      char buffer[4096];
      const ssize_t n = ::recv(client, buffer, sizeof buffer - 1, 0);
      const std::string request(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
      const bool privatePage = request.starts_with("GET /private ");
      const std::string title = privatePage ? "Hidden Errand Page" : "Orlune Test Page";
      const std::string body = "<!doctype html><html><head><title>" + title + "</title></head><body><h1>" +
                               title + "</h1><p>Served on the loopback interface.</p></body></html>";
      const std::string response =
          "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      [[maybe_unused]] const ssize_t sent = ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
      ::close(client);
    }
  }
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// The session's accessibility bus: the bus launcher on the private session
// bus, with assistive technologies switched on.
class AccessibilityBus {
 public:
  AccessibilityBus(const std::string& sessionAddress, const std::string& display) {
    const std::string launcher = "/usr/libexec/at-spi-bus-launcher";
    if (::access(launcher.c_str(), X_OK) != 0) {
      unavailable_ = "at-spi2-core (the accessibility bus launcher) is not installed";
      return;
    }
    // Its bus socket goes into a folder of this test, so parallel tests
    // never share one.
    process_ = testing::ChildProcess::start({launcher, "--launch-immediately"},
                                            {{"DBUS_SESSION_BUS_ADDRESS", sessionAddress},
                                             {"DISPLAY", display},
                                             {"HOME", home_.path().string()},
                                             {"XDG_CACHE_HOME", (home_.path() / ".cache").string()},
                                             {"XDG_RUNTIME_DIR", home_.path().string()}});
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return;
    sd_bus_set_address(bus, sessionAddress.c_str());
    sd_bus_set_bus_client(bus, 1);
    const bool started = sd_bus_start(bus) >= 0 && waitForBrowser(
                                                       [&] {
                                                         sd_bus_error error = SD_BUS_ERROR_NULL;
                                                         const int r = sd_bus_set_property(
                                                             bus, "org.a11y.Bus", "/org/a11y/bus",
                                                             "org.a11y.Status", "IsEnabled", &error, "b", 1);
                                                         sd_bus_error_free(&error);
                                                         return r >= 0;
                                                       },
                                                       10s);
    sd_bus_flush_close_unref(bus);
    if (!started) unavailable_ = "the accessibility bus launcher did not start";
  }
  const std::string& unavailable() const { return unavailable_; }

 private:
  testing::TempDir home_;
  testing::ChildProcess process_;
  std::string unavailable_;
};

class AtspiBrowserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    desktop = new testing::TestDesktop();
    bus = new testing::TestBus();
    if (desktop->available() && bus->available())
      accessibility = new AccessibilityBus(bus->address(), desktop->display());
  }
  static void TearDownTestSuite() {
    delete accessibility;
    delete bus;
    delete desktop;
    accessibility = nullptr;
    bus = nullptr;
    desktop = nullptr;
  }

  void SetUp() override {
    if (!desktop->available()) GTEST_SKIP() << desktop->unavailable();
    if (!bus->available()) GTEST_SKIP() << bus->unavailable();
    if (!accessibility->unavailable().empty()) GTEST_SKIP() << accessibility->unavailable();
    if (!pages.available()) GTEST_SKIP() << "no loopback port for the test pages";
    tree = std::make_unique<AtspiAccessibilityTree>(AtspiAccessibilityTree::Options{bus->address(), false});
  }

  std::map<std::string, std::string> browserEnvironment() const {
    return {{"DISPLAY", desktop->display()},
            {"DBUS_SESSION_BUS_ADDRESS", bus->address()},
            {"HOME", home.path().string()},
            {"XDG_CONFIG_HOME", (home.path() / ".config").string()},
            {"XDG_CACHE_HOME", (home.path() / ".cache").string()},
            {"GNOME_ACCESSIBILITY", "1"},
            {"NO_AT_BRIDGE", "0"},
            {"MOZ_CRASHREPORTER_DISABLE", "1"}};
  }

  std::unique_ptr<AXReader> reader(std::int32_t pid, const std::string& bundleID, const std::string& name) {
    AXReader::Dependencies deps;
    deps.tree = tree.get();
    deps.ownPID = static_cast<std::int32_t>(::getpid());
    deps.bundleIDForPID = [=](std::int32_t p) { return p == pid ? std::optional(bundleID) : std::nullopt; };
    deps.runningBundleID = deps.bundleIDForPID;
    deps.appNameForPID = [=](std::int32_t p) { return p == pid ? std::optional(name) : std::nullopt; };
    deps.isRunning = [](std::int32_t p) { return ::kill(p, 0) == 0; };
    deps.monotonicMs = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
    return std::make_unique<AXReader>(std::move(deps));
  }

  // What the accessibility bus shows, for a failure message: each
  // application's pid, name and toolkit, and the windows of pid.
  std::string busDescription(std::int32_t pid) {
    std::string out;
    const AXElement registry{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
    const AXRead apps = tree->copyAttribute(registry, "AXChildren");
    if (!apps.elements()) return "no registry";
    for (const auto& app : *apps.elements()) {
      const AXRead name = tree->copyAttribute(app, "AXTitle");
      out += " [" + app.service + " pid " + std::to_string(tree->processOf(app).value_or(-1)) + " " +
             (name.text() ? *name.text() : std::string("?")) + "]";
    }
    const AXRead windows = tree->copyAttribute(tree->applicationElement(pid, 1.0), "AXWindows");
    out += " windows of " + std::to_string(pid) + ": " +
           (windows.elements()
                ? std::to_string(windows.elements()->size())
                : "error " + std::to_string(static_cast<int>(windows.error.value_or(AXError::noValue))));
    if (windows.elements()) {
      for (const auto& window : *windows.elements()) {
        const AXRead title = tree->copyAttribute(window, "AXTitle");
        const AXRead subrole = tree->copyAttribute(window, "AXSubrole");
        out += " <" + (title.text() ? *title.text() : std::string("?")) + "|" +
               (subrole.text() ? *subrole.text() : std::string("?")) + ">";
      }
    }
    return out;
  }

  // The title of the window the readers judge: the application's focused one.
  std::string focusedTitle(std::int32_t pid) {
    const AXRead window = tree->copyAttribute(tree->applicationElement(pid, 1.0), "AXFocusedWindow");
    if (!window.element()) return {};
    const AXRead title = tree->copyAttribute(*window.element(), "AXTitle");
    return title.text() ? *title.text() : std::string();
  }

  static testing::TestDesktop* desktop;
  static testing::TestBus* bus;
  static AccessibilityBus* accessibility;
  LoopbackPages pages;
  testing::TempDir home;
  std::unique_ptr<AtspiAccessibilityTree> tree;
};

testing::TestDesktop* AtspiBrowserTest::desktop = nullptr;
testing::TestBus* AtspiBrowserTest::bus = nullptr;
AccessibilityBus* AtspiBrowserTest::accessibility = nullptr;

TEST_F(AtspiBrowserTest, FirefoxPageURLTitleSessionAndPrivateWindow) {
  const auto firefox = testing::findProgram("firefox-esr");
  if (!firefox) GTEST_SKIP() << "firefox-esr is not installed (scripts/browser-test-packages.txt)";
  const auto profiles = home.path() / "profiles";
  const auto profile = profiles / "test.default";
  std::filesystem::create_directories(profile);
  std::ofstream(profile / "user.js")
      << "user_pref(\"browser.sessionstore.interval\", 500);\n"
         "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
         "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
         "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
         "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
         "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
         "user_pref(\"app.update.disabledForTesting\", true);\n"
         "user_pref(\"browser.tabs.warnOnClose\", false);\n";
  auto browser = testing::ChildProcess::start({*firefox, "--profile", profile.string(), pages.url("/")},
                                              browserEnvironment());
  const auto pid = static_cast<std::int32_t>(browser.pid());
  if (pid <= 0) GTEST_SKIP() << "Firefox ESR could not be started";
  auto ax = reader(pid, "org.mozilla.firefox", "Firefox");
  BrowserURLReader urlReader(*ax, FirefoxSessionStore({profiles}));

  std::optional<BrowserTabSample> sample;
  const bool read = waitForBrowser(
      [&] {
        sample = urlReader.readBrowserTab("org.mozilla.firefox", pid);
        return sample && sample->url == pages.url("/") &&
               sample->title == "Orlune Test Page \u2014 Mozilla Firefox";
      },
      25s);
  if (!read && !browser.running()) GTEST_SKIP() << "Firefox ESR exited before showing its window";
  ASSERT_TRUE(read) << "Firefox's page was not read; last title "
                    << (sample && sample->title ? *sample->title : std::string("<none>")) << ";"
                    << busDescription(pid);
  EXPECT_EQ(sample->title, "Orlune Test Page \u2014 Mozilla Firefox");
  EXPECT_EQ(sample->privacy, Status::regular);

  // The session file of that profile names the tab.
  FirefoxSessionStore store({profiles});
  ASSERT_TRUE(
      waitForBrowser([&] { return store.currentSnapshot().tabTitles.contains("orlune test page"); }, 15s));
  ASSERT_TRUE(store.currentSnapshot().activeTab);
  EXPECT_EQ(store.currentSnapshot().activeTab->url, pages.url("/"));
  EXPECT_EQ(store.tabMatchingTitle("Orlune Test Page")->url, pages.url("/"));
  ASSERT_TRUE(store.sessionAge());

  // A private window of the same browser: read as private, never recorded.
  auto opener = testing::ChildProcess::start(
      {*firefox, "--profile", profile.string(), "--private-window", pages.url("/private")},
      browserEnvironment());
  AXReader::BrowserWindowContext context;
  const bool privateRead = waitForBrowser(
      [&] {
        context = ax->readBrowserWindowContext(
            pid, "org.mozilla.firefox", AXReader::BrowserURLStrategy::webArea,
            [&] { return store.currentSnapshot().tabTitles; }, [&] { return store.sessionAge(); });
        return context.privateMode != Status::regular &&
               focusedTitle(pid).find("Hidden Errand Page") != std::string::npos;
      },
      20s);
  ASSERT_TRUE(privateRead) << "the private window was not read as private; its title " << focusedTitle(pid);
  EXPECT_TRUE(context.privateMode == Status::privateMode || context.privateMode == Status::indeterminate);
  EXPECT_EQ(context.title, std::nullopt);
  EXPECT_EQ(context.url, std::nullopt);
  const auto tab = urlReader.readBrowserTab("org.mozilla.firefox", pid);
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->title, std::nullopt);
  EXPECT_EQ(tab->url, std::nullopt);
  // Its page never reaches the session file.
  EXPECT_FALSE(store.currentSnapshot().tabTitles.contains("hidden errand page"));
}

TEST_F(AtspiBrowserTest, ChromiumPageURLTitleAndIncognitoWindow) {
  const auto chromium = testing::findProgram("chromium");
  if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/browser-test-packages.txt)";
  auto start = [&](const std::string& dataDir, std::vector<std::string> extra) {
    std::vector<std::string> argv = {*chromium,
                                     "--user-data-dir=" + (home.path() / dataDir).string(),
                                     "--no-first-run",
                                     "--no-default-browser-check",
                                     "--force-renderer-accessibility",
                                     "--disable-gpu",
                                     "--disable-dev-shm-usage",
                                     "--password-store=basic"};
    if (::geteuid() == 0) argv.emplace_back("--no-sandbox");
    argv.insert(argv.end(), extra.begin(), extra.end());
    return testing::ChildProcess::start(argv, browserEnvironment());
  };

  auto browser = start("regular", {pages.url("/")});
  const auto pid = static_cast<std::int32_t>(browser.pid());
  if (pid <= 0) GTEST_SKIP() << "Chromium could not be started";
  auto ax = reader(pid, "chromium", "Chromium");
  BrowserURLReader urlReader(*ax, FirefoxSessionStore({}));
  std::optional<BrowserTabSample> sample;
  const bool read = waitForBrowser(
      [&] {
        sample = urlReader.readBrowserTab("chromium", pid);
        // The address arrives before the title while the page loads.
        return sample && sample->url == pages.url("/") && sample->title == "Orlune Test Page - Chromium";
      },
      25s);
  if (!read && !browser.running()) GTEST_SKIP() << "Chromium exited before showing its window";
  ASSERT_TRUE(read) << "Chromium's page was not read; last title "
                    << (sample && sample->title ? *sample->title : std::string("<none>")) << ";"
                    << busDescription(pid);
  EXPECT_EQ(sample->title, "Orlune Test Page - Chromium");
  EXPECT_EQ(sample->privacy, Status::regular);
  browser.stop();

  auto incognito = start("incognito", {"--incognito", pages.url("/private")});
  const auto incognitoPID = static_cast<std::int32_t>(incognito.pid());
  auto privateReader = reader(incognitoPID, "chromium", "Chromium");
  AXReader::BrowserWindowContext context;
  const bool privateRead = waitForBrowser(
      [&] {
        context = privateReader->readBrowserWindowContext(
            incognitoPID, "chromium", AXReader::BrowserURLStrategy::documentThenWebArea, {}, {});
        return (context.privateMode == Status::privateMode || context.privateMode == Status::indeterminate) &&
               focusedTitle(incognitoPID).find("Hidden Errand Page") != std::string::npos;
      },
      25s);
  if (!privateRead && !incognito.running())
    GTEST_SKIP() << "Chromium (incognito) exited before showing its window";
  ASSERT_TRUE(privateRead) << "the incognito window was not read as private; its title "
                           << focusedTitle(incognitoPID);
  EXPECT_EQ(context.privateMode, Status::privateMode);  // "… - Chromium (Incognito)"
  EXPECT_EQ(context.title, std::nullopt);
  EXPECT_EQ(context.url, std::nullopt);
}

TEST_F(AtspiBrowserTest, ChromiumFocusedTextAreaIsTheFocusedElementText) {
  const auto chromium = testing::findProgram("chromium");
  if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/browser-test-packages.txt)";
  std::vector<std::string> argv = {*chromium,
                                   "--user-data-dir=" + (home.path() / "focused").string(),
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--force-renderer-accessibility",
                                   "--disable-gpu",
                                   "--disable-dev-shm-usage",
                                   "--password-store=basic"};
  if (::geteuid() == 0) argv.emplace_back("--no-sandbox");
  argv.emplace_back(
      "data:text/html,<title>Notes</title><textarea autofocus>orlune plan, then orlune build</textarea>");
  auto browser = testing::ChildProcess::start(argv, browserEnvironment());
  const auto pid = static_cast<std::int32_t>(browser.pid());
  if (pid <= 0) GTEST_SKIP() << "Chromium could not be started";
  std::optional<std::string> text;
  const bool read = waitForBrowser(
      [&] {
        text = tree->readFocusedElementText(pid);
        return text == "orlune plan, then orlune build";
      },
      25s);
  if (!read && !browser.running()) GTEST_SKIP() << "Chromium exited before showing its window";
  ASSERT_TRUE(read) << "the focused text area was not read; last " << text.value_or("<none>") << ";"
                    << busDescription(pid);
  // A process without a tree has no focused text.
  EXPECT_EQ(tree->readFocusedElementText(static_cast<std::int32_t>(::getpid())), std::nullopt);
}

TEST_F(AtspiBrowserTest, ChromiumFocusAndLoadEventsNameItsProcess) {
  const auto chromium = testing::findProgram("chromium");
  if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/browser-test-packages.txt)";
  std::mutex mutex;
  std::set<std::int32_t> senders;
  auto watch = AtspiEventWatch::start({bus->address(), [&](std::int32_t pid) {
                                         std::lock_guard lock(mutex);
                                         senders.insert(pid);
                                       }});
  ASSERT_TRUE(watch) << "the accessibility bus was not reached";
  std::vector<std::string> argv = {*chromium,
                                   "--user-data-dir=" + (home.path() / "events").string(),
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--force-renderer-accessibility",
                                   "--disable-gpu",
                                   "--disable-dev-shm-usage",
                                   "--password-store=basic"};
  if (::geteuid() == 0) argv.emplace_back("--no-sandbox");
  argv.emplace_back(pages.url("/"));
  auto browser = testing::ChildProcess::start(argv, browserEnvironment());
  const auto pid = static_cast<std::int32_t>(browser.pid());
  if (pid <= 0) GTEST_SKIP() << "Chromium could not be started";
  const bool seen = waitForBrowser(
      [&] {
        std::lock_guard lock(mutex);
        return senders.contains(pid);
      },
      25s);
  if (!seen && !browser.running()) GTEST_SKIP() << "Chromium exited before showing its window";
  EXPECT_TRUE(seen) << "no focus or load event from Chromium; events seen " << watch->eventsSeen();
}

}  // namespace
}  // namespace orlune

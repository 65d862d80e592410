#include "capture/ax_reader.h"

#include <gtest/gtest.h>

#include "base/memory_log_backend.h"
#include "capture/fake_accessibility_tree.h"

namespace orlune {
namespace {

using Status = BrowserPrivateMode::Status;
using Outcome = AXReader::DocumentOutcome;

std::pair<AXPoint, AXSize> axFrame(double x, double y, double w, double h) {
  return {AXPoint{x, y}, AXSize{w, h}};
}

class AXReaderTest : public ::testing::Test {
 protected:
  AXReaderTest() : logger(log) {
    bundleIDs[10] = "org.example.Editor";
    names[10] = "Editor";
    bundleIDs[20] = "com.google.Chrome";
    names[20] = "Google Chrome";
    bundleIDs[30] = "org.mozilla.firefox";
    names[30] = "Firefox";
    bundleIDs[40] = "com.brave.Browser";
    bundleIDs[50] = "com.apple.Safari";
    for (auto& [pid, id] : bundleIDs) running.insert(pid);
  }

  AXReader& reader() {
    if (!reader_) {
      AXReader::Dependencies deps;
      deps.tree = &tree;
      deps.ownPID = 99;
      deps.bundleIDForPID = [this](std::int32_t pid) { return lookup(bundleIDs, pid); };
      deps.runningBundleID = [this](std::int32_t pid) {
        return running.contains(pid) ? lookup(bundleIDs, pid) : std::nullopt;
      };
      deps.appNameForPID = [this](std::int32_t pid) { return lookup(names, pid); };
      deps.isRunning = [this](std::int32_t pid) { return running.contains(pid); };
      deps.processIDForBundleID = [this](std::string_view id) -> std::optional<std::int32_t> {
        for (auto& [pid, bundle] : bundleIDs) {
          if (bundle == id) return pid;
        }
        return std::nullopt;
      };
      deps.frontmostPID = [this] { return front; };
      deps.monotonicMs = [this] { return nowMs; };
      deps.logger = &logger;
      reader_ = std::make_unique<AXReader>(std::move(deps));
    }
    return *reader_;
  }

  static std::optional<std::string> lookup(const std::map<std::int32_t, std::string>& map, std::int32_t pid) {
    auto found = map.find(pid);
    if (found == map.end()) return std::nullopt;
    return found->second;
  }

  // The focused window of pid, titled and with a document.
  void window(std::int32_t pid, const std::string& path, std::optional<std::string> title,
              std::optional<AXValue> document = std::nullopt) {
    tree.set("app:" + std::to_string(pid), "AXFocusedWindow", FakeAccessibilityTree::element(path));
    tree.add(path, "AXWindow", {}, axFrame(0, 0, 1000, 800));
    if (title) tree.set(path, "AXTitle", *title);
    if (document) tree.set(path, "AXDocument", *document);
  }

  // A page below the window: a group and then the web area with a URL.
  void page(const std::string& window, const std::string& url, const std::string& title = "Page") {
    tree.add(window, "AXWindow", {window + "/group"});
    tree.add(window + "/group", "AXGroup", {window + "/web"});
    tree.add(window + "/web", "AXWebArea", {}, axFrame(0, 80, 1000, 700));
    tree.set(window + "/web", "AXURL", url);
    tree.set(window + "/web", "AXTitle", title);
  }

  AXReader::BrowserWindowContext browser(
      std::int32_t pid, AXReader::BrowserURLStrategy strategy = AXReader::BrowserURLStrategy::webArea) {
    return reader().readBrowserWindowContext(
        pid, bundleIDs[pid], strategy, [this] { return tabTitles; }, [this] { return sessionAge; });
  }

  FakeAccessibilityTree tree;
  std::shared_ptr<MemoryLogBackend> log = std::make_shared<MemoryLogBackend>();
  Logger logger;
  std::map<std::int32_t, std::string> bundleIDs;
  std::map<std::int32_t, std::string> names;
  std::set<std::int32_t> running;
  std::optional<std::int32_t> front;
  std::int64_t nowMs = 1'000'000;
  std::set<std::string> tabTitles;
  std::optional<double> sessionAge;
  std::unique_ptr<AXReader> reader_;
};

TEST_F(AXReaderTest, ReadsTitleAndDocumentPath) {
  window(10, "w", "notes.txt", std::string("file:///home/me/My%20notes.txt"));
  EXPECT_EQ(reader().readWindowContext(10), (AXReader::WindowContext{"notes.txt", "/home/me/My notes.txt"}));
  EXPECT_EQ(tree.timeouts.at(10), 1.0);
  reader().readWindowContext(10);
  EXPECT_EQ(tree.applicationElementsCreated, 1);  // cached
  EXPECT_EQ(reader().documentOutcomes().at("org.example.Editor").at(Outcome::filePath), 2);
}

TEST_F(AXReaderTest, DocumentOutcomes) {
  struct Case {
    std::optional<AXValue> document;
    Outcome outcome;
  };
  const Case cases[] = {
      {std::nullopt, Outcome::attributeMissing},
      {AXValue(std::string("https://example.com/a")), Outcome::nonFileURL},
      {AXValue(std::string("file://")), Outcome::empty},
      {AXValue(3.0), Outcome::empty},
      {AXValue(std::string()), Outcome::empty},
      {AXValue(std::string("not a url")), Outcome::unparseable},
  };
  for (const auto& c : cases) {
    tree.nodes.clear();
    window(10, "w", "Doc", c.document);
    const std::int64_t before = reader().documentReadCount();
    EXPECT_EQ(reader().readWindowContext(10).documentPath, std::nullopt);
    EXPECT_EQ(reader().documentReadCount(), before + 1);
    EXPECT_EQ(reader().documentOutcomes()["org.example.Editor"][c.outcome] > 0, true)
        << AXReader::rawValue(c.outcome);
  }
  EXPECT_EQ(AXReader::documentOutcomeFromRaw("nonFileURL"), Outcome::nonFileURL);
  EXPECT_EQ(AXReader::documentOutcomeFromRaw("other"), std::nullopt);
}

TEST_F(AXReaderTest, NoWindowAndExcludedApplications) {
  tree.set("app:10", "AXRole", std::string("AXApplication"));
  EXPECT_EQ(reader().readWindowContext(10), AXReader::WindowContext{});
  EXPECT_EQ(reader().documentOutcomes().at("org.example.Editor").at(Outcome::noWindow), 1);
  // A window from the list when neither focused nor main is one.
  tree.set("app:10", "AXWindows", std::vector<AXElement>{FakeAccessibilityTree::element("listed")});
  tree.set("listed", "AXTitle", std::string("Listed"));
  EXPECT_EQ(reader().readWindowContext(10).title, "Listed");

  reader().setExcludedBundleIDs({"org.example.Editor", "com.apple.Safari", "com.brave.Browser"});
  const auto calls = tree.calls;
  const auto reads = reader().documentReadCount();
  EXPECT_EQ(reader().readWindowContext(10), AXReader::WindowContext{});
  EXPECT_EQ(browser(50), (AXReader::BrowserWindowContext{std::nullopt, std::nullopt, Status::indeterminate}));
  EXPECT_EQ(browser(40), (AXReader::BrowserWindowContext{std::nullopt, std::nullopt, Status::unsupported}));
  EXPECT_TRUE(reader().windowTitles("org.example.Editor").empty());
  EXPECT_EQ(tree.calls, calls);
  EXPECT_EQ(reader().documentReadCount(), reads);
}

TEST_F(AXReaderTest, TitleEqualToTheApplicationNameGoesToTheSpatialReader) {
  window(10, "w", "EDITOR");
  tree.add("w", "AXWindow", {"web"}, axFrame(0, 0, 1000, 800));
  tree.add("web", "AXWebArea", {}, axFrame(0, 50, 1000, 700));
  tree.set("web", "AXTitle", std::string("Quarterly plan"));
  EXPECT_EQ(reader().readWindowContext(10).title, "Quarterly plan");
  EXPECT_EQ(reader().sightingCount(), 1u);
  // The title goes away: the sighting goes with it.
  tree.set("web", "AXTitle", std::string("edit"));
  EXPECT_EQ(reader().readWindowContext(10).title, std::nullopt);
  EXPECT_EQ(reader().sightingCount(), 0u);

  // This program's own window never reaches the spatial reader.
  bundleIDs[99] = "org.orlune.Orlune";
  names[99] = "Orlune";
  window(99, "own", "orlune");
  tree.add("own", "AXWindow", {"web"}, axFrame(0, 0, 1000, 800));
  tree.set("web", "AXTitle", std::string("Quarterly plan"));
  EXPECT_EQ(reader().readWindowContext(99).title, std::nullopt);
  EXPECT_EQ(reader().sightingCount(), 0u);
}

TEST_F(AXReaderTest, PermissionStateFollowsTheResultCodes) {
  front = 10;
  EXPECT_EQ(reader().accessibilityBlocked(), std::nullopt);  // no application element answers yet
  EXPECT_EQ(reader().permissionState(), AXReader::PermissionState::unknown);
  tree.failEverything = AXError::apiDisabled;
  EXPECT_EQ(reader().accessibilityBlocked(), true);
  tree.failEverything.reset();
  window(10, "w", "T");
  EXPECT_EQ(reader().accessibilityBlocked(), false);
  tree.failEverything = AXError::cannotComplete;  // other errors leave it
  EXPECT_EQ(reader().accessibilityBlocked(), false);
  tree.failEverything.reset();
  front = 99;  // this program in front: no probe
  const auto calls = tree.calls;
  reader().accessibilityBlocked();
  EXPECT_EQ(tree.calls, calls);
}

TEST_F(AXReaderTest, ThePermissionProbeStandsAsideWhileCapturesOwnReadsAnswer) {
  front = 10;
  window(10, "w", "T");
  nowMs = 10'000;
  EXPECT_EQ(reader().readWindowContext(10).title, "T");
  // (ms after capture's read, its reads refused, the probe reads the tree, answer)
  struct Case {
    std::int64_t after;
    bool refused;
    bool probes;
    std::optional<bool> blocked;
  };
  for (const Case& c :
       {Case{0, false, false, false}, Case{1'499, false, false, false}, Case{1'500, false, true, false},
        Case{400, true, false, true}, Case{1'600, false, true, false}}) {
    SCOPED_TRACE(c.after);
    if (c.refused) {
      tree.failEverything = AXError::apiDisabled;
      nowMs += 1'000;
      reader().readWindowContext(10);
      tree.failEverything.reset();
    }
    const auto readAt = nowMs;
    nowMs = readAt + c.after;
    const auto calls = tree.calls;
    EXPECT_EQ(reader().accessibilityBlocked(), c.blocked);
    EXPECT_EQ(tree.calls > calls, c.probes);
    nowMs = readAt;
  }
}

TEST_F(AXReaderTest, WindowTitlesKeepEmptyTitles) {
  tree.set("app:10", "AXWindows",
           std::vector<AXElement>{FakeAccessibilityTree::element("a"), FakeAccessibilityTree::element("b"),
                                  FakeAccessibilityTree::element("c")});
  tree.set("a", "AXTitle", std::string("Meeting"));
  tree.set("b", "AXTitle", std::string());
  tree.set("c", "AXTitle", 4.0);
  EXPECT_EQ(reader().windowTitles("org.example.Editor"), (std::vector<std::string>{"Meeting", ""}));
  EXPECT_TRUE(reader().windowTitles("us.zoom.xos").empty());
}

TEST_F(AXReaderTest, DocumentTalliesAreLoggedEveryFiveHundredReads) {
  window(10, "w", "Doc", std::string("file:///a"));
  window(20, "c", "Doc");
  for (int i = 0; i < 499; ++i) reader().readWindowContext(i % 2 == 0 ? 10 : 20);
  EXPECT_TRUE(log->records().empty());
  reader().readWindowContext(20);
  const auto records = log->records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].message, "AXDocument outcomes com.google.Chrome: attributeMissing=250");
  EXPECT_EQ(records[1].message, "AXDocument outcomes org.example.Editor: filePath=250");
  EXPECT_EQ(records[0].level, LogLevel::Info);
  EXPECT_EQ(records[0].category, LogCategory::Capture);
}

TEST_F(AXReaderTest, ElementCacheIsPrunedPastSixtyFour) {
  for (std::int32_t pid = 1000; pid < 1064; ++pid) {
    running.insert(pid);
    tree.set("app:" + std::to_string(pid), "AXWindows", std::vector<AXElement>{});
    reader().readWindowContext(pid);
  }
  EXPECT_EQ(reader().cachedElementCount(), 64u);
  for (std::int32_t pid = 1000; pid < 1030; ++pid) running.erase(pid);
  running.insert(2000);
  reader().readWindowContext(2000);  // the 65th
  EXPECT_EQ(reader().cachedElementCount(), 35u);
}

TEST_F(AXReaderTest, ChromiumWindowsReadTheDocumentThenTheWebArea) {
  window(20, "w", "Inbox - Google Chrome", std::string("https://mail.example/inbox"));
  EXPECT_EQ(browser(20, AXReader::BrowserURLStrategy::documentThenWebArea),
            (AXReader::BrowserWindowContext{"Inbox - Google Chrome", "https://mail.example/inbox",
                                            Status::regular}));
  tree.set("w", "AXDocument", std::string("file:///tmp/page.html"));
  page("w", "https://web.example/");
  EXPECT_EQ(browser(20, AXReader::BrowserURLStrategy::documentThenWebArea).url, "https://web.example/");
  // A bare product title is dropped; one that only begins with it is kept.
  tree.set("w", "AXTitle", std::string(" GOOGLE CHROME\n"));
  EXPECT_EQ(browser(20, AXReader::BrowserURLStrategy::documentThenWebArea).title, std::nullopt);
  tree.set("w", "AXTitle", std::string("Google Chrome Help - Google Chrome"));
  EXPECT_EQ(browser(20, AXReader::BrowserURLStrategy::documentThenWebArea).title,
            "Google Chrome Help - Google Chrome");
  // Incognito: nothing but the status.
  tree.set("w", "AXTitle", std::string("Inbox - Google Chrome (Incognito)"));
  EXPECT_EQ(browser(20, AXReader::BrowserURLStrategy::documentThenWebArea),
            (AXReader::BrowserWindowContext{std::nullopt, std::nullopt, Status::privateMode}));
}

TEST_F(AXReaderTest, WebAreaSearchOutcomes) {
  window(40, "w", "Docs");
  tree.set("app:40", "AXFocusedWindow", FakeAccessibilityTree::element("w"));
  EXPECT_EQ(browser(40), (AXReader::BrowserWindowContext{"Docs", std::nullopt, Status::unsupported}));
  // A web area without a URL is still found; one with a URL gives it.
  page("w", "https://docs.example/");
  EXPECT_EQ(browser(40).url, "https://docs.example/");
  // 1,000 elements without a web area in the first 400.
  std::vector<std::string> many;
  for (int i = 0; i < 1000; ++i) {
    many.push_back("e" + std::to_string(i));
    tree.add(many.back(), "AXGroup");
  }
  tree.add("w", "AXWindow", many);
  window(30, "ff", "Docs \u2014 Mozilla Firefox");
  tree.add("ff", "AXWindow", many);
  tree.set("ff", "AXSubrole", std::string("AXStandardWindow"));
  tabTitles = {"docs"};
  EXPECT_EQ(browser(30).url, std::nullopt);
  EXPECT_EQ(reader().firefoxWindowSamples(), 1);
  EXPECT_TRUE(tree.writes.empty());  // capReached never asks Firefox
}

TEST_F(AXReaderTest, FirefoxIsAskedForItsPageAtMostEveryThirtySeconds) {
  window(30, "ff", "Docs \u2014 Mozilla Firefox");
  tree.set("ff", "AXSubrole", std::string("AXStandardWindow"));
  EXPECT_EQ(browser(30),
            (AXReader::BrowserWindowContext{"Docs \u2014 Mozilla Firefox", std::nullopt, Status::regular}));
  ASSERT_EQ(tree.writes.size(), 1u);
  EXPECT_EQ(tree.writes[0], (FakeAccessibilityTree::Write{"app:30", "AXEnhancedUserInterface", true}));
  const auto records = log->records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "Asked Firefox to show its page to Accessibility, pid 30");
  nowMs += 10'000;
  browser(30);
  EXPECT_EQ(tree.writes.size(), 1u);
  nowMs += 20'000;
  browser(30);
  EXPECT_EQ(tree.writes.size(), 2u);
  // Already on: not asked again.
  tree.set("app:30", "AXEnhancedUserInterface", true);
  nowMs += 60'000;
  browser(30);
  EXPECT_EQ(tree.writes.size(), 2u);
  EXPECT_EQ(reader().firefoxTreeRequestCount(), 1u);
}

TEST_F(AXReaderTest, PrivateAndUndecidedFirefoxWindowsAreTalliedUnsearched) {
  window(30, "ff", "Page \u2014 Private Browsing");
  page("ff", "https://secret.example/");
  EXPECT_EQ(browser(30), (AXReader::BrowserWindowContext{std::nullopt, std::nullopt, Status::privateMode}));
  tree.set("ff", "AXTitle", std::string("New Tab \u2014 Mozilla Firefox Private Browsing"));
  EXPECT_EQ(browser(30), (AXReader::BrowserWindowContext{std::nullopt, std::nullopt, Status::indeterminate}));
  EXPECT_EQ(tree.reads.count("ff/web"), 0u);
  EXPECT_EQ(reader().firefoxWindowSamples(), 2);
  EXPECT_TRUE(tree.writes.empty());
  // No window at all.
  tree.nodes.erase("app:30");
  EXPECT_EQ(browser(30).privateMode, Status::indeterminate);
  tree.nodes.erase("app:40");
  EXPECT_EQ(browser(40).privateMode, Status::unsupported);
}

TEST_F(AXReaderTest, OverridesReplaceTheTree) {
  reader().windowContextOverride = [](std::int32_t) { return AXReader::WindowContext{"T", std::nullopt}; };
  reader().browserContextOverride = [](std::int32_t, std::string_view, AXReader::BrowserURLStrategy) {
    return AXReader::BrowserWindowContext{"B", "https://b/", Status::regular};
  };
  EXPECT_EQ(reader().readWindowContext(10).title, "T");
  EXPECT_EQ(browser(20).url, "https://b/");
  EXPECT_EQ(tree.calls, 0);
}

}  // namespace
}  // namespace orlune

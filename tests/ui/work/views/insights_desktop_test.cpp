// The Insights page on a real X desktop (Xvfb and openbox), keyboard only:
// xdotool changes the period through its control, expands and folds the
// Activity Type card with Space and tabs through its rows; the page's
// accessibility tree is then read over AT-SPI and written out, with the
// dial and both cards in it. The page runs in a child copy of this binary
// (the probe below) so that its application talks to the private display
// and bus.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "database/days/day_key.h"
#include "insights_test_support.h"
#include "platform/atspi_accessibility_tree.h"
#include "stores/store_test_support.h"
#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "ui/components/views/control_pill.h"
#include "ui/work/views/work_global_summary_view.h"
#include "ui/work/views/work_insights_page.h"
#include "ui/work/work_period_control_model.h"
#include "ui/worksummary/views/work_summary_clock_view.h"
#include "ui/worksummary/views/work_summary_day_bars_card.h"
#include "ui/worksummary/views/work_summary_day_sections.h"
#include "ui/worksummary/views/work_summary_mix_card.h"
#include "ui/worksummary/views/work_summary_mix_row.h"
#include "ui/worksummary/views/work_summary_stats_row.h"
#include "ui/worksummary/views/work_summary_strip_view.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using namespace insights_test;
namespace P = WorkSummaryPresentation;

constexpr const char* kInsightsProbeLog = "ORLUNE_INSIGHTS_PROBE_LOG";
constexpr std::int64_t kProbeNow = 1709650800000;     // 2024-03-05T15:00Z
constexpr std::int64_t kProbeMarch5 = 1709596800000;  // 2024-03-05T00:00Z
constexpr std::int64_t kProbeDay = 86'400'000;

void appendLine(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::app);
  out << line << '\n';
}

std::string periodName(StreamRosterPeriod period) { return streamRosterPeriodTitle(period); }

// The child: a week of five activities in five categories, the page on a
// store over it; it logs the period, the cards' state and where focus is,
// and quits when the log's folder holds "quit".
TEST(InsightsDesktopProbe, ShowsThePage) {
  const char* log = std::getenv(kInsightsProbeLog);
  if (log == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string path(log);
  QApplication& app = insightsTestApp();
  testing::StoreTestRig rig;
  rig.write([](Connection& c) {
    const char* activities[] = {"Coding", "Meetings", "Writing", "Reading", "Planning"};
    const char* categories[] = {"Development", "Communication", "Productivity", "Reference", "Design"};
    for (int day = 0; day < 6; ++day) {
      std::int64_t t = kProbeMarch5 - day * kProbeDay + 9 * kHour;
      const std::string key = dayKey(kProbeMarch5 - day * kProbeDay, Calendar::utc());
      for (int i = 0; i < 5; ++i) {
        const std::int64_t length = (5 - i) * 20 * kMinute;
        c.runWith(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
            "VALUES (?, ?, 'Editor', 'org.editor', ?, ?, ?)",
            t, t + length, categories[i], activities[i], key);
        t += length + 5 * kMinute;
      }
    }
    // Today's coding also went through seven more tools, so its bucket has
    // more sources than it lists at first.
    std::int64_t t = kProbeMarch5 + 5 * kHour;
    for (int i = 0; i < 7; ++i) {
      const std::string app = "Tool " + std::to_string(i + 1);
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
          "VALUES (?, ?, ?, ?, 'Development', 'Coding', '2024-03-05')",
          t, t + (10 - i) * kMinute, app, "org.tool" + std::to_string(i + 1));
      t += 11 * kMinute;
    }
  });
  std::deque<std::function<void()>> background;
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  WorkRosterStore store(WorkRosterStore::Dependencies{
      rig.context(),
      [] { return Calendar::utc(); },
      [] { return kProbeNow; },
      {},
      {},
      [&](std::function<void()> task) { background.push_back(std::move(task)); }});
  WorkInsightsPage page({theme, store, {}, [] { return kProbeNow; }, [] { return Calendar::utc(); }});
  page.setWindowTitle(QStringLiteral("Orlune insights probe"));
  page.resize(1194, 938);
  store.addObserver([&](WorkRosterStore::Field field) {
    if (field == WorkRosterStore::Field::period) appendLine(path, "period " + periodName(store.period()));
  });
  std::string lastState;
  QTimer poll;
  const std::filesystem::path quit = std::filesystem::path(path).parent_path() / "quit";
  QObject::connect(&poll, &QTimer::timeout, [&] {
    rig.deliver();
    while (!background.empty()) {
      auto task = std::move(background.front());
      background.pop_front();
      task();
    }
    const WorkSummaryMixCard& activities = *page.summary()->mixCard(P::MixAxis::workType);
    std::ostringstream state;
    state << "state " << periodName(store.period()) << ' '
          << (page.summary()->state() == P::SummaryPageState::full ? "full" : "other") << " rows "
          << activities.rows().size() << " expanded "
          << page.summary()->mixState().expandedAxes.contains(P::MixAxis::workType) << " detail "
          << (activities.backControl()->isVisible() ? "open" : "none") << " sources "
          << activities.sourceRows().size();
    if (state.str() != lastState) {
      lastState = state.str();
      appendLine(path, lastState);
    }
    if (std::filesystem::exists(quit)) QCoreApplication::quit();
  });
  QObject::connect(&app, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
    if (now == nullptr) return;
    const WorkSummaryMixCard& activities = *page.summary()->mixCard(P::MixAxis::workType);
    std::string where = std::string("focus other ") + now->metaObject()->className();
    if (now == page.periodControl()) where = "focus period";
    if (now == page.summary()->statsRow()->clock()->dial()) where = "focus dial";
    if (now == page.summary()->daySections()->continuityChart(P::ContinuityMeasure::runs))
      where = "focus runs";
    if (now == activities.revealControl()) where = "focus reveal";
    if (now == activities.strip()) where = "focus strip";
    if (now == activities.backControl()) where = "focus back";
    if (now == activities.sourcesRevealControl()) where = "focus sources";
    for (std::size_t i = 0; i < activities.rows().size(); ++i) {
      if (now == activities.rows()[i]) where = "focus row" + std::to_string(i);
    }
    appendLine(path, where);
  });
  page.show();
  poll.start(20);
  QTimer::singleShot(200, [&] {
    page.periodControl()->setFocus(Qt::OtherFocusReason);
    appendLine(path, "window " + std::to_string(page.winId()));
    appendLine(path, "ready");
  });
  QTimer::singleShot(120'000, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
}

struct ProbeLog {
  std::filesystem::path path;

  std::string text() const {
    std::string out;
    for (const std::string& line : lines()) out += line + "\n";
    return out;
  }
  std::vector<std::string> lines() const {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Waits for a line after the first `after` lines that starts with
  // `prefix`; its index, or nothing.
  std::optional<std::size_t> await(const std::string& prefix, std::size_t after = 0) const {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto all = lines();
      for (std::size_t i = after; i < all.size(); ++i) {
        if (all[i].rfind(prefix, 0) == 0) return i;
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }
};

// AT-SPI's own role name of an element ("push button", "image"…).
std::string atspiRoleName(const std::string& busAddress, const AXElement& element) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return "?";
  sd_bus_set_address(bus, busAddress.c_str());
  sd_bus_set_bus_client(bus, 1);
  std::string out = "?";
  if (sd_bus_start(bus) >= 0) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const char* role = nullptr;
    if (sd_bus_call_method(bus, element.service.c_str(), element.path.c_str(), "org.a11y.atspi.Accessible",
                           "GetRoleName", &error, &reply, "") >= 0 &&
        sd_bus_message_read(reply, "s", &role) >= 0 && role != nullptr) {
      out = role;
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
  }
  sd_bus_flush_close_unref(bus);
  return out;
}

// What a screen reader hears of focus moving: registered with the
// registry for focus changes (so that applications send them), it keeps
// the element of each that took focus and reads its name.
class FocusEvents {
 public:
  explicit FocusEvents(const std::string& busAddress) {
    if (sd_bus_new(&bus_) < 0) return;
    sd_bus_set_address(bus_, busAddress.c_str());
    sd_bus_set_bus_client(bus_, 1);
    if (sd_bus_start(bus_) < 0 ||
        sd_bus_add_match(bus_, nullptr,
                         "type='signal',interface='org.a11y.atspi.Event.Object',member='StateChanged',"
                         "arg0='focused'",
                         &FocusEvents::heard, this) < 0) {
      return;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_call_method(bus_, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                       "RegisterEvent", &error, nullptr, "s", "object:state-changed:focused");
    sd_bus_error_free(&error);
  }
  ~FocusEvents() { sd_bus_flush_close_unref(bus_); }
  FocusEvents(const FocusEvents&) = delete;
  FocusEvents& operator=(const FocusEvents&) = delete;

  // Waits up to `timeout` for the first focus change whose element's name
  // starts with `prefix`; that name.
  std::optional<std::string> await(const std::string& prefix, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (bus_ != nullptr) {
      while (!pending_.empty()) {
        const auto [sender, path] = pending_.front();
        pending_.pop_front();
        const std::string name = nameOf(sender, path);
        if (name.rfind(prefix, 0) == 0) return name;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return std::nullopt;
      const int r = sd_bus_process(bus_, nullptr);
      if (r < 0) return std::nullopt;
      if (r == 0) {
        sd_bus_wait(bus_, static_cast<std::uint64_t>(
                              std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count()));
      }
    }
    return std::nullopt;
  }

 private:
  static int heard(sd_bus_message* message, void* userdata, sd_bus_error*) {
    const char* kind = nullptr;
    std::int32_t gained = 0;
    std::int32_t detail = 0;
    if (sd_bus_message_read(message, "sii", &kind, &gained, &detail) >= 0 && gained == 1 &&
        sd_bus_message_get_sender(message) != nullptr && sd_bus_message_get_path(message) != nullptr) {
      static_cast<FocusEvents*>(userdata)->pending_.emplace_back(sd_bus_message_get_sender(message),
                                                                 sd_bus_message_get_path(message));
    }
    return 0;
  }
  std::string nameOf(const std::string& sender, const std::string& path) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    char* name = nullptr;
    std::string out;
    if (sd_bus_get_property_string(bus_, sender.c_str(), path.c_str(), "org.a11y.atspi.Accessible", "Name",
                                   &error, &name) >= 0 &&
        name != nullptr) {
      out = name;
    }
    std::free(name);
    sd_bus_error_free(&error);
    return out;
  }

  sd_bus* bus_ = nullptr;
  std::deque<std::pair<std::string, std::string>> pending_;
};

TEST(InsightsDesktopTest, KeyboardOnlyPeriodExpandFoldAndTabWithItsAccessibilityTree) {
  testing::TestDesktop desktop;
  if (!desktop.available()) GTEST_SKIP() << desktop.unavailable();
  if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  testing::TestAccessibilityBus accessibility(bus.address(), desktop.display());
  if (!accessibility.unavailable().empty()) GTEST_SKIP() << accessibility.unavailable();
  testing::TempDir dir;
  const ProbeLog log{dir / "probe.log"};
  char self[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(length, 0);
  const std::filesystem::path output = dir / "probe.out";
  testing::ChildProcess probe =
      testing::ChildProcess::start({"/bin/sh", "-c", "exec \"$0\" \"$1\" >>\"$2\" 2>&1",
                                    std::string(self, static_cast<std::size_t>(length)),
                                    "--gtest_filter=InsightsDesktopProbe.ShowsThePage", output.string()},
                                   {{"DISPLAY", desktop.display()},
                                    {"QT_QPA_PLATFORM", "xcb"},
                                    {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                    {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
                                    {"LANG", "en_US.UTF-8"},
                                    {"TZ", "UTC"},
                                    {"ASAN_OPTIONS", "detect_leaks=0"},
                                    {"GTEST_TOTAL_SHARDS", "1"},
                                    {"GTEST_SHARD_INDEX", "0"},
                                    {kInsightsProbeLog, log.path.string()}});
  auto probeOutput = [&] {
    std::ifstream in(output);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_GT(probe.pid(), 0);
  ASSERT_TRUE(log.await("ready")) << "the probe never showed its page\n" << probeOutput();
  ASSERT_TRUE(log.await("state Last 2 weeks full rows 3 expanded 0")) << probeOutput();
  std::string window;
  for (const std::string& line : log.lines()) {
    if (line.rfind("window ", 0) == 0) window = line.substr(7);
  }
  ASSERT_TRUE(desktop.run({"xdotool", "windowactivate", "--sync", window}));
  const auto keys = [&](std::vector<std::string> names) {
    std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers", "--delay", "120"};
    argv.insert(argv.end(), names.begin(), names.end());
    return desktop.run(argv);
  };

  // The period control has the focus: Space opens its menu, Up and Return
  // choose another period, and the page reads it.
  ASSERT_TRUE(log.await("focus period"));
  std::size_t mark = log.lines().size();
  ASSERT_TRUE(keys({"space"}));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(keys({"Up", "Return"}));
  const auto period = log.await("period ", mark);
  ASSERT_TRUE(period) << probeOutput();
  EXPECT_NE(log.lines()[*period], "period Last 2 weeks");
  const std::string chosen = log.lines()[*period].substr(7);
  const auto state = [&](const std::string& rest) { return "state " + chosen + " " + rest; };
  ASSERT_TRUE(log.await(state("full rows 3 expanded 0"), *period)) << probeOutput();

  // Tab from the period control to the dial and the card's strip, then
  // through the three rows to the reveal control; Space expands the card,
  // Space again folds it.
  mark = log.lines().size();
  ASSERT_TRUE(desktop.run({"xdotool", "windowactivate", "--sync", window}));
  ASSERT_TRUE(keys({"Tab"}));
  ASSERT_TRUE(log.await("focus dial", mark)) << log.text();
  ASSERT_TRUE(keys({"Tab"}));
  ASSERT_TRUE(log.await("focus strip", mark)) << log.text();
  ASSERT_TRUE(keys({"Tab"}));
  ASSERT_TRUE(log.await("focus row0", mark)) << log.text();
  ASSERT_TRUE(keys({"Tab"}));
  ASSERT_TRUE(log.await("focus row1", mark));
  ASSERT_TRUE(keys({"Tab"}));
  ASSERT_TRUE(log.await("focus row2", mark));
  ASSERT_TRUE(keys({"Tab"}));
  ASSERT_TRUE(log.await("focus reveal", mark));
  ASSERT_TRUE(keys({"space"}));
  ASSERT_TRUE(log.await(state("full rows 5 expanded 1"), mark)) << probeOutput();
  // Expanded, Tab walks every row from the first.
  mark = log.lines().size();
  ASSERT_TRUE(keys({"shift+Tab"}));
  ASSERT_TRUE(log.await("focus row4", mark)) << probeOutput();
  ASSERT_TRUE(keys({"Tab", "space"}));
  ASSERT_TRUE(log.await(state("full rows 3 expanded 0"), mark)) << probeOutput();

  // Back to the first row; Space opens its bucket with focus on the back
  // control, Tab and Space reveal every source.
  mark = log.lines().size();
  ASSERT_TRUE(keys({"shift+Tab", "shift+Tab", "shift+Tab"}));
  ASSERT_TRUE(log.await("focus row0", mark)) << log.text();
  ASSERT_TRUE(keys({"space"}));
  ASSERT_TRUE(log.await(state("full rows 3 expanded 0 detail open sources 5"), mark)) << probeOutput();
  ASSERT_TRUE(log.await("focus back", mark)) << log.text();
  ASSERT_TRUE(keys({"Tab"}));
  ASSERT_TRUE(log.await("focus sources", mark)) << log.text();
  ASSERT_TRUE(keys({"space"}));
  ASSERT_TRUE(log.await(state("full rows 3 expanded 0 detail open sources 8"), mark)) << probeOutput();

  // The accessibility tree: every named element, its AT-SPI role and name.
  AtspiAccessibilityTree tree(AtspiAccessibilityTree::Options{bus.address(), false});
  std::ostringstream dump;
  std::function<void(const AXElement&, int)> walk = [&](const AXElement& element, int depth) {
    if (depth > 40) return;
    const AXRead title = tree.copyAttribute(element, "AXTitle");
    if (title.text() && !title.text()->empty()) {
      dump << std::string(static_cast<std::size_t>(depth), ' ')
           << atspiRoleName(accessibility.address(), element) << '\t' << *title.text() << '\n';
    }
    const AXRead children = tree.copyAttribute(element, "AXChildren");
    if (children.elements()) {
      for (const AXElement& child : *children.elements()) walk(child, depth + 1);
    }
  };
  walk(tree.applicationElement(probe.pid(), 1.0), 0);
  const std::string text = dump.str();
  std::ofstream(dir / "dump.txt") << text;
  if (const char* grabs = std::getenv("ORLUNE_GRAB_DIR"); grabs != nullptr && *grabs != '\0') {
    std::filesystem::create_directories(grabs);
    std::ofstream(std::filesystem::path(grabs) / "insights-atspi-dump.txt") << text;
  }
  EXPECT_NE(text.find("chart\tRecorded time by hour of day, "), std::string::npos) << text;
  EXPECT_NE(text.find("push button\tCoding, "), std::string::npos) << text;
  EXPECT_NE(text.find("push button\tDevelopment, "), std::string::npos) << text;
  EXPECT_NE(text.find("heading\tActivity Type"), std::string::npos) << text;
  EXPECT_NE(text.find("heading\tTool Category"), std::string::npos) << text;
  // The open bucket: its heading, its sources and the back control.
  EXPECT_NE(text.find("heading\tCoding, "), std::string::npos) << text;
  EXPECT_NE(text.find("\tTool 1, app, 10m"), std::string::npos) << text;
  EXPECT_NE(text.find("\tBack to Activity Type"), std::string::npos) << text;
  // The day charts are charts named by their headings with a child per
  // bar; the typical-day panels one text each.
  EXPECT_NE(text.find("chart\tApp switches by day"), std::string::npos) << text;
  EXPECT_NE(text.find("chart\tFocus time by day"), std::string::npos) << text;
  EXPECT_NE(text.find("chart\tUnbroken time by day"), std::string::npos) << text;
  EXPECT_NE(text.find("\tMar 5, 2024: "), std::string::npos) << text;
  EXPECT_NE(text.find("\tTypical Day, "), std::string::npos) << text;
  EXPECT_NE(text.find("heading\tTransitions"), std::string::npos) << text;
  EXPECT_NE(text.find("heading\tContinuity"), std::string::npos) << text;

  // Return on the back control closes the bucket; focus goes back to its
  // row.
  mark = log.lines().size();
  ASSERT_TRUE(keys({"shift+Tab", "Return"}));
  ASSERT_TRUE(log.await(state("full rows 3 expanded 0 detail none sources"), mark)) << probeOutput();
  ASSERT_TRUE(log.await("focus row0", mark)) << log.text();

  // Tab on to the last chart: it is read as a whole, and the arrows move
  // the screen reader's focus from bar to bar, each read with its date
  // and value, End to today's.
  FocusEvents heard(accessibility.address());
  mark = log.lines().size();
  const auto reached = [&] {
    const auto lines = log.lines();
    return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(mark, lines.size())), lines.end(),
                       [](const std::string& line) { return line == "focus runs"; });
  };
  for (int press = 0; press < 20 && !reached(); ++press) {
    ASSERT_TRUE(keys({"Tab"}));
    std::this_thread::sleep_for(150ms);
  }
  ASSERT_TRUE(log.await("focus runs", mark)) << log.text();
  EXPECT_TRUE(heard.await("Unbroken time by day")) << "the chart itself is heard on arrival";
  ASSERT_TRUE(keys({"Right"}));
  const auto first = heard.await("");
  ASSERT_TRUE(first);
  EXPECT_NE(first->find(", 2024: "), std::string::npos) << *first;
  EXPECT_NE(first->find(" in unbroken runs"), std::string::npos) << *first;
  ASSERT_TRUE(keys({"Right"}));
  const auto second = heard.await("");
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *first) << "the next bar";
  ASSERT_TRUE(keys({"End"}));
  EXPECT_TRUE(heard.await("Mar 5, 2024: ")) << "End reaches today's bar";

  std::ofstream(dir / "quit") << "\n";
  EXPECT_EQ(probe.wait(30s), std::optional<int>(0)) << probeOutput();
}

}  // namespace
}  // namespace orlune

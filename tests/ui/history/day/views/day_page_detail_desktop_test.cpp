// The day page's detail on a real X desktop (Xvfb and openbox), driven by
// xdotool: a click on the day summary card opens the detail, Escape closes
// it and focus returns to the card; Return on the focused card opens it
// again without a mouse; while it is open the accessibility tree holds the
// detail and not the page under it. Then the chronology's cards: hovering one
// shows its insight card in the gutter, which holds while the pointer moves
// onto it; a click on the card grows the detail out of that card, Escape
// returns focus to it, and Tab to the next card and Return opens that one. The page runs in a child copy of
// this binary so that its application talks to the private display and bus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "day_page_test_support.h"
#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "ui/history/chronology/history_day_interaction.h"
#include "ui/history/day/views/history_card_row_view.h"
#include "ui/history/day/views/history_chronology_rows_view.h"
#include "ui/history/day/views/history_day_detail_overlay_view.h"
#include "ui/history/day/views/history_day_summary_card_view.h"
#include "ui/history/day/views/history_insight_gutter_view.h"
#include "ui/history/day/views/history_stream_insight_card_view.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using namespace day_page_test;

constexpr const char* kDetailProbeLog = "ORLUNE_DETAIL_PROBE_LOG";

void detailProbeLine(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::app);
  out << line << '\n';
}

std::string focusName(const std::optional<HistoryDayFocus>& focus) {
  if (!focus) return "none";
  switch (focus->kind) {
    case HistoryDayFocus::Kind::day:
      return "day";
    case HistoryDayFocus::Kind::source:
      return "source";
    case HistoryDayFocus::Kind::tail:
      return "tail";
    case HistoryDayFocus::Kind::companion:
      return "companion";
    case HistoryDayFocus::Kind::detailClose:
      return "detailClose";
  }
  return "none";
}

std::string pointText(const QWidget& widget, const QPointF& local) {
  const QPoint at = widget.mapTo(widget.window(), local.toPoint());
  return std::to_string(at.x()) + " " + std::to_string(at.y());
}

// What the probe reports of the chronology's cards, the gutter's insight card
// and an open detail, one line per key, each logged when it changes.
std::vector<std::string> cardProbeLines(DayPageView& page) {
  std::vector<std::string> lines;
  const HistoryStreamInsightCardView* insight = page.insightGutter()->insightCard();
  lines.push_back(insight->isVisible() ? "insight " + insight->stretch().id() + " " +
                                             pointText(*insight, QRectF(insight->rect()).center())
                                       : std::string("insight none"));
  const auto& companion = page.interaction().state().hoveredCompanion;
  lines.push_back("companion " + (companion ? companion->id() : std::string("none")));
  const auto* focused = qobject_cast<const HistoryCardRowView*>(QApplication::focusWidget());
  lines.push_back("focuswidget " + (focused != nullptr ? focused->rowId() : std::string("other")));
  const auto& anchor = page.interaction().state().detailAnchor;
  std::string grown = "grown none";
  if (const HistoryDayDetailOverlayView* overlay = page.detailOverlay(); overlay != nullptr && anchor) {
    // The detail grows out of its card: the frame it starts from is the card's.
    const HistoryCardRowView* card = page.chronologyCard(*anchor);
    const auto& source = overlay->sourceFrame();
    if (card != nullptr && source) {
      const QRectF frame = card->cardRect().translated(QPointF(card->mapTo(&page, QPoint(0, 0))));
      grown = "grown " + std::string(*source == frame ? "" : "elsewhere ") + anchor->stretch.id();
    }
  }
  lines.push_back(grown);
  return lines;
}

// The child: March 5 with two streams; logs where the summary card is and,
// whenever it changes, whether a detail shows and where the page's focus is.
TEST(DayPageDetailDesktopProbe, ShowsThePage) {
  const char* log = std::getenv(kDetailProbeLog);
  if (log == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string logPath(log);
  DayPageRig rig("2024-03-05");
  rig.stores.write(writeDayPageStreamDay);
  rig.page->setWindowTitle(QStringLiteral("Orlune detail probe"));
  rig.show(QSize(1394, 938));
  const QWidget& card = *rig.page->insightGutter()->summaryCard();
  const QPoint centre = card.mapTo(card.window(), card.rect().center());
  std::string cards;
  for (QWidget* widget : rig.page->chronologyRows()->rowWidgets()) {
    if (const auto* row = qobject_cast<const HistoryCardRowView*>(widget))
      cards += "\ncard " + row->rowId() + " " + pointText(*row, row->cardRect().center());
  }
  detailProbeLine(logPath, "window " + std::to_string(rig.page->winId()) + "\nsummary " +
                               std::to_string(centre.x()) + " " + std::to_string(centre.y()) + cards +
                               "\nready");

  std::string last;
  std::vector<std::string> lastCards;
  const std::filesystem::path quit = std::filesystem::path(logPath).parent_path() / "quit";
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    rig.stores.deliver();
    const bool shown = rig.page->detailOverlay() != nullptr && rig.page->detailOverlay()->card()->isVisible();
    const std::string now =
        std::string("state ") + (shown ? "open " : "closed ") + focusName(rig.page->focusedElement());
    if (now != last) detailProbeLine(logPath, now);
    last = now;
    const std::vector<std::string> cardLines = cardProbeLines(*rig.page);
    for (std::size_t i = 0; i < cardLines.size(); ++i) {
      if (i >= lastCards.size() || cardLines[i] != lastCards[i]) detailProbeLine(logPath, cardLines[i]);
    }
    lastCards = cardLines;
    if (std::filesystem::exists(quit)) QCoreApplication::quit();
  });
  poll.start(20);
  QTimer::singleShot(120'000, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
}

struct DetailProbeLog {
  std::filesystem::path path;

  std::vector<std::string> lines() const {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Waits for the `count`th line equal to `line`.
  bool await(const std::string& line, std::size_t count = 1) const {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      std::size_t seen = 0;
      for (const std::string& l : lines()) seen += l == line ? 1 : 0;
      if (seen >= count) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  std::string value(const std::string& key) const {
    for (const std::string& l : lines()) {
      if (l.rfind(key + " ", 0) == 0) return l.substr(key.size() + 1);
    }
    return {};
  }
  // The values of every line starting with `key`, in order.
  std::vector<std::string> values(const std::string& key) const {
    std::vector<std::string> out;
    for (const std::string& l : lines()) {
      if (l.rfind(key + " ", 0) == 0) out.push_back(l.substr(key.size() + 1));
    }
    return out;
  }
  // Waits for a line starting with `prefix`; returns the rest of it.
  std::optional<std::string> awaitPrefix(const std::string& prefix) const {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      for (const std::string& l : lines()) {
        if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }
  // Waits for `line` after the last `marker` line.
  bool awaitAfter(const std::string& line, const std::string& marker) const {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::vector<std::string> all = lines();
      const auto last = std::find(all.rbegin(), all.rend(), marker);
      if (last != all.rend() && std::find(all.rbegin(), last, line) != last) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  std::string all() const {
    std::string text;
    for (const std::string& l : lines()) text += l + "\n";
    return text;
  }
};

TEST(DayPageDetailDesktopTest, ClickEscapeAndReturnOpenAndCloseTheDetailAndItAloneIsRead) {
  if (std::getenv(kDetailProbeLog) != nullptr) GTEST_SKIP() << "the probe's own run";
  testing::TestDesktop desktop;
  if (!desktop.available()) GTEST_SKIP() << desktop.unavailable();
  if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  testing::TestAccessibilityBus accessibility(bus.address(), desktop.display());
  if (!accessibility.unavailable().empty()) GTEST_SKIP() << accessibility.unavailable();
  testing::TempDir dir;
  const DetailProbeLog log{dir / "probe.log"};
  const std::filesystem::path output = dir / "probe.out";
  testing::ChildProcess probe =
      testing::ChildProcess::start({"/bin/sh", "-c", "exec \"$0\" \"$1\" >>\"$2\" 2>&1",
                                    std::filesystem::read_symlink("/proc/self/exe").string(),
                                    "--gtest_filter=DayPageDetailDesktopProbe.ShowsThePage", output.string()},
                                   {{"DISPLAY", desktop.display()},
                                    {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                    {"HOME", accessibility.home().string()},
                                    {"XDG_RUNTIME_DIR", accessibility.home().string()},
                                    {"QT_QPA_PLATFORM", "xcb"},
                                    {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
                                    {"QT_ACCESSIBILITY", "1"},
                                    {"TZ", "UTC"},
                                    {"ASAN_OPTIONS", "detect_leaks=0"},
                                    {"GTEST_TOTAL_SHARDS", "1"},
                                    {"GTEST_SHARD_INDEX", "0"},
                                    {kDetailProbeLog, log.path.string()}});
  auto probeOutput = [&] {
    std::ifstream in(output);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_GT(probe.pid(), 0);
  ASSERT_TRUE(log.await("ready")) << "the probe never showed its page\n" << probeOutput();
  const std::string window = log.value("window");
  std::istringstream xy(log.value("summary"));
  std::string x;
  std::string y;
  xy >> x >> y;
  ASSERT_TRUE(desktop.run({"xdotool", "windowactivate", "--sync", window}));

  // A click on the summary card: the detail grows out of it and takes focus.
  ASSERT_TRUE(desktop.run({"xdotool", "mousemove", "--window", window, x, y, "click", "1"}));
  ASSERT_TRUE(log.await("state open detailClose")) << probeOutput();

  if (desktop.run({"/usr/bin/python3", "-c", "import pyatspi"})) {
    const std::string text = testing::accessibilityDump(
        "named", probe.pid(),
        {{"DISPLAY", desktop.display()},
         {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
         {"HOME", accessibility.home().string()}},
        [](const std::string& dump) { return dump.find("Day details") != std::string::npos; });
    if (const char* keep = std::getenv("ORLUNE_GRAB_DIR"); keep && *keep) {
      std::ofstream(std::filesystem::path(keep) / "detail-accessibility.txt") << text;
    }
    EXPECT_NE(text.find("Day details"), std::string::npos) << text;
    EXPECT_NE(text.find("Close"), std::string::npos) << text;
    EXPECT_EQ(text.find("Selected day summary"), std::string::npos) << "the page under the detail is read\n"
                                                                    << text;
    EXPECT_EQ(text.find("Hide insights"), std::string::npos) << text;
  }

  // Escape closes it; focus is back on the summary card.
  ASSERT_TRUE(desktop.run({"xdotool", "key", "--clearmodifiers", "Escape"}));
  ASSERT_TRUE(log.awaitAfter("state closed day", "state open detailClose")) << probeOutput() << log.all();
  // Without the mouse: Return on the focused card opens it, Escape closes.
  ASSERT_TRUE(desktop.run({"xdotool", "key", "--clearmodifiers", "Return"}));
  ASSERT_TRUE(log.await("state open detailClose", 2)) << probeOutput() << "\n"
                                                      << [&] {
                                                           std::string all;
                                                           for (const auto& l : log.lines()) all += l + "\n";
                                                           return all;
                                                         }();
  ASSERT_TRUE(desktop.run({"xdotool", "key", "--clearmodifiers", "Escape"}));
  ASSERT_TRUE(log.awaitAfter("state closed day", "state open detailClose")) << probeOutput() << log.all();

  // The chronology's two cards, Writing then Review, with their centres.
  const std::vector<std::string> cards = log.values("card");
  ASSERT_EQ(cards.size(), 2u) << log.all();
  struct Card {
    std::string id, x, y;
  };
  auto cardAt = [&](std::size_t i) {
    Card card;
    std::istringstream(cards[i]) >> card.id >> card.x >> card.y;
    return card;
  };
  const Card writing = cardAt(0);
  const Card review = cardAt(1);

  // Hovering a card shows its stretch's insight card; the pointer moving on
  // to that card keeps it and hovers it.
  ASSERT_TRUE(desktop.run({"xdotool", "mousemove", "--window", window, writing.x, writing.y}));
  const auto insight = log.awaitPrefix("insight " + writing.id + " ");
  ASSERT_TRUE(insight) << log.all();
  std::string insightX;
  std::string insightY;
  std::istringstream(*insight) >> insightX >> insightY;
  ASSERT_TRUE(desktop.run({"xdotool", "mousemove", "--window", window, insightX, insightY}));
  ASSERT_TRUE(log.await("companion " + writing.id)) << log.all();

  // A click on the card grows the detail out of it; Escape shrinks it back
  // and the card has the keyboard again.
  ASSERT_TRUE(desktop.run({"xdotool", "mousemove", "--window", window, writing.x, writing.y, "click", "1"}));
  ASSERT_TRUE(log.await("state open detailClose", 3)) << log.all();
  ASSERT_TRUE(log.await("grown " + writing.id)) << log.all();
  ASSERT_TRUE(desktop.run({"xdotool", "key", "--clearmodifiers", "Escape"}));
  ASSERT_TRUE(log.awaitAfter("state closed source", "state open detailClose")) << log.all();
  ASSERT_TRUE(log.awaitAfter("focuswidget " + writing.id, "state open detailClose")) << log.all();

  // Tab to the next card and Return opens its detail, grown from it.
  ASSERT_TRUE(desktop.run({"xdotool", "key", "--clearmodifiers", "Tab"}));
  ASSERT_TRUE(log.await("focuswidget " + review.id)) << log.all();
  ASSERT_TRUE(desktop.run({"xdotool", "key", "--clearmodifiers", "Return"}));
  ASSERT_TRUE(log.await("grown " + review.id)) << log.all();
  ASSERT_TRUE(desktop.run({"xdotool", "key", "--clearmodifiers", "Escape"}));
  ASSERT_TRUE(log.awaitAfter("focuswidget " + review.id, "state open detailClose")) << log.all();
  const std::string text = log.all();
  EXPECT_EQ(text.find("grown elsewhere"), std::string::npos) << text;

  std::ofstream(dir.path() / "quit") << "quit";
  EXPECT_EQ(probe.wait(30s), std::optional<int>(0)) << probeOutput();
}

}  // namespace
}  // namespace orlune

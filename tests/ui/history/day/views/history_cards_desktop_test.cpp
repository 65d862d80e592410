// The chronology's cards on a real X desktop (Xvfb and openbox): Tab walks
// the cards in row order and Return asks to open the focused one. The
// cards run in a child copy of this binary (the probe below) so that its
// application talks to the private display, and the keys come through the
// X server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "ui/history/chronology/history_card_activation.h"
#include "ui/history/day/views/busy_chronology_day.h"
#include "ui/history/day/views/history_card_row_view.h"
#include "ui/history/day/views/history_chronology_rows_view.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using namespace day_page_test;

constexpr const char* kCardsProbeReport = "ORLUNE_CARDS_PROBE_REPORT";
constexpr std::size_t kCardsProbeRows = 10;

void cardsProbeLine(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::app);
  out << line << '\n';
}

// Writes every request to the report.
class ReportingActivation : public HistoryCardActivation {
 public:
  explicit ReportingActivation(std::string path) : path_(std::move(path)) {}
  void requestOpen(const std::string& rowId) override { cardsProbeLine(path_, "open " + rowId); }
  void hoverChanged(const std::optional<std::string>&) override {}
  void focusChanged(const std::optional<std::string>& rowId) override {
    if (rowId) cardsProbeLine(path_, "focus " + *rowId);
  }

 private:
  std::string path_;
};

TEST(HistoryCardsDesktopProbe, ShowsTheCards) {
  const char* report = std::getenv(kCardsProbeReport);
  if (report == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string path(report);
  dayPageTestApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  ReportingActivation activation(path);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Orlune cards probe"));
  auto* rows = new HistoryChronologyRowsView(theme, &window);
  std::vector<HistoryActivityThreadRow> busy = BusyChronologyDay().rows();
  busy.resize(kCardsProbeRows);
  rows->setRows(busy);
  rows->setActivation(&activation);
  window.resize(900, 900);
  rows->setGeometry(0, 0, 900, rows->heightForWidth(900));
  window.show();
  window.activateWindow();
  std::string order = "cards";
  HistoryCardRowView* first = nullptr;
  for (QWidget* widget : rows->rowWidgets()) {
    if (auto* card = qobject_cast<HistoryCardRowView*>(widget)) {
      order += " " + card->rowId();
      if (first == nullptr) first = card;
    }
  }
  cardsProbeLine(path, order);
  QTimer::singleShot(300, [&] {
    if (first != nullptr) first->setFocus(Qt::OtherFocusReason);
    cardsProbeLine(path, "ready");
  });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (std::filesystem::exists(std::filesystem::path(path).parent_path() / "quit")) QCoreApplication::quit();
  });
  poll.start(50);
  QTimer::singleShot(120'000, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
}

std::vector<std::string> cardsLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(HistoryCardsDesktopTest, TabWalksTheCardsInOrderAndReturnOpensTheFocusedOne) {
  if (std::getenv(kCardsProbeReport) != nullptr) GTEST_SKIP() << "the probe's own run";
  testing::TestDesktop desktop;
  if (!desktop.available()) GTEST_SKIP() << desktop.unavailable();
  testing::TempDir folder;
  const std::filesystem::path report = folder.path() / "report.txt";
  const std::filesystem::path output = folder.path() / "probe.out";
  testing::ChildProcess probe =
      testing::ChildProcess::start({"/bin/sh", "-c", "exec \"$0\" \"$1\" >>\"$2\" 2>&1",
                                    std::filesystem::read_symlink("/proc/self/exe").string(),
                                    "--gtest_filter=HistoryCardsDesktopProbe.ShowsTheCards", output.string()},
                                   {{"DISPLAY", desktop.display()},
                                    {"QT_QPA_PLATFORM", "xcb"},
                                    {"TZ", "UTC"},
                                    {"ASAN_OPTIONS", "detect_leaks=0"},
                                    {"GTEST_TOTAL_SHARDS", "1"},
                                    {"GTEST_SHARD_INDEX", "0"},
                                    {kCardsProbeReport, report.string()}});
  auto probeOutput = [&] {
    std::ifstream in(output);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_GT(probe.pid(), 0);
  ASSERT_TRUE(testing::eventually(
      [&] {
        const auto lines = cardsLines(report);
        return !lines.empty() && lines.back() == "ready";
      },
      20s))
      << probeOutput();
  std::vector<std::string> cards;
  {
    std::istringstream in(cardsLines(report).front());
    std::string word;
    in >> word;
    for (std::string id; in >> id;) cards.push_back(id);
  }
  ASSERT_GE(cards.size(), 4u);
  ASSERT_TRUE(desktop.run(
      {"xdotool", "search", "--sync", "--name", "Orlune cards probe", "windowactivate", "--sync"}));
  for (std::size_t i = 1; i < cards.size(); ++i) ASSERT_TRUE(desktop.run({"xdotool", "key", "Tab"}));
  ASSERT_TRUE(desktop.run({"xdotool", "key", "Return"}));
  ASSERT_TRUE(testing::eventually(
      [&] {
        const auto lines = cardsLines(report);
        return !lines.empty() && lines.back().rfind("open ", 0) == 0;
      },
      20s))
      << probeOutput();
  std::vector<std::string> focused;
  std::string opened;
  for (const std::string& line : cardsLines(report)) {
    if (line.rfind("focus ", 0) == 0) {
      const std::string id = line.substr(6);
      if (focused.empty() || focused.back() != id) focused.push_back(id);
    }
    if (line.rfind("open ", 0) == 0) opened = line.substr(5);
  }
  EXPECT_EQ(focused, cards);
  EXPECT_EQ(opened, cards.back());
  std::ofstream(folder.path() / "quit") << "quit";
  probe.wait(10s);
}

}  // namespace
}  // namespace orlune

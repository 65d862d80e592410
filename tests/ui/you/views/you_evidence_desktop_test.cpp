// Evidence cards on a real X desktop (Xvfb and openbox), driven by xdotool:
// the pointer opens a card and may move onto it, leaving closes it after
// the grace period, a second card closes the first, a click pins, Escape
// closes; Tab, Return and Escape do the same from the keyboard. Each
// presentation is written to a real database off the UI thread. The page
// runs in a child copy of this binary (the probe below).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "base/serial_executor.h"
#include "testing/accessibility_bus.h"
#include "testing/database/migrated_test_database.h"
#include "testing/desktop_services.h"
#include "ui/you/preview/you_preview_data.h"
#include "ui/you/views/you_content_view.h"
#include "ui/you/views/you_evidence_preview.h"
#include "ui/you/views/you_page_view.h"
#include "ui/you/views/you_sentence_flow_view.h"
#include "you_view_test_support.h"

namespace orlune {
namespace you_evidence_desktop_test {

using namespace std::chrono_literals;
using namespace you_test;

constexpr const char* kEvidenceProbeReport = "ORLUNE_YOU_EVIDENCE_PROBE_REPORT";

void probeLine(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::app);
  out << line << '\n';
}

// The page's store over a real database: engagement events are written on
// a writer thread of their own, as the app's store does.
class DatabaseYouStore final : public FakeYouStore {
 public:
  void recordEngagement(const YouEngagementEvent& event) override {
    if (!std::holds_alternative<YouEngagementEvent::EvidenceViewed>(event.value)) return;
    ++recorded;
    const auto main = std::this_thread::get_id();
    writer.post([this, event, main] {
      if (std::this_thread::get_id() == main) offMain = false;
      insertYouEngagementEvent(database.queue(), event, 1'788'000'000'000, "2026-09-06");
    });
  }
  std::int64_t rows() {
    return database.count("SELECT COUNT(*) FROM you_engagement_events WHERE kind = 'evidence_expanded'");
  }

  testing::MigratedTestDatabase database;
  SerialExecutor writer{"you-engagement"};
  int recorded = 0;
  std::atomic<bool> offMain{true};
};

// The child: the page over the sample profile. It reports where the
// triggers on screen are, every change of their cards (with where an open card
// is), which trigger holds the focus, and the rows written; it quits when
// the report's folder holds "quit".
TEST(YouEvidenceDesktopProbe, ShowsThePage) {
  const char* report = std::getenv(kEvidenceProbeReport);
  if (report == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const std::string path(report);
  QApplication& app = testing::qtTestApplication();
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  setYouTestAppearance(theme, false);
  Localizer localizer;
  DatabaseYouStore store;
  store.state = YouLoadState{YouLoadState::Ready{YouPreviewData::snapshot()}};
  YouPageView page(theme, localizer, store);
  page.setWindowTitle(QStringLiteral("Orlune evidence probe"));
  page.resize(1100, 760);
  page.move(0, 0);
  page.show();
  std::vector<YouEvidencePreview*> triggers;
  std::vector<std::string> shown;
  std::string lastFocus;
  std::int64_t lastRows = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (triggers.empty() && page.content() != nullptr && page.isActiveWindow()) {
      for (auto* sentence : page.content()->claimSentences()) triggers.push_back(sentence->trigger());
      shown.assign(triggers.size(), "closed");
      for (std::size_t i = 0; i < triggers.size(); ++i) {
        const QPoint centre = triggers[i]->mapToGlobal(triggers[i]->rect().center());
        if (centre.y() > page.mapToGlobal(QPoint(0, page.height() - 40)).y()) break;  // off screen
        probeLine(path, "trigger " + std::to_string(i) + " " + std::to_string(centre.x()) + " " +
                            std::to_string(centre.y()));
      }
      probeLine(path, "ready");
    }
    for (std::size_t i = 0; i < triggers.size(); ++i) {
      std::string now = "closed";
      if (auto* card = triggers[i]->card(); card != nullptr && card->isVisible()) {
        const QRect frame = card->frameGeometry();
        now = std::string(triggers[i]->state().isPinned ? "pinned" : "open") + " " +
              std::to_string(frame.center().x()) + " " + std::to_string(frame.center().y());
      }
      if (now != shown[i]) {
        shown[i] = now;
        probeLine(path, "card " + std::to_string(i) + " " + now);
      }
      if (triggers[i]->hasFocus() && lastFocus != std::to_string(i)) {
        lastFocus = std::to_string(i);
        probeLine(path, "focus " + lastFocus);
      }
    }
    const std::int64_t rows = store.rows();
    if (rows != lastRows) {
      lastRows = rows;
      probeLine(path, "rows " + std::to_string(rows) + " of " + std::to_string(store.recorded) +
                          (store.offMain ? " off-main" : " on-main"));
    }
    if (std::filesystem::exists(std::filesystem::path(path).parent_path() / "quit")) app.quit();
  });
  poll.start(50);
  app.exec();
}

class YouEvidenceDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kEvidenceProbeReport) != nullptr) GTEST_SKIP() << "the probe's own run";
    if (!desktop_.available()) GTEST_SKIP() << desktop_.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    probe_ = testing::ChildProcess::start({std::filesystem::read_symlink("/proc/self/exe").string(),
                                           "--gtest_filter=YouEvidenceDesktopProbe.*"},
                                          {{"DISPLAY", desktop_.display()},
                                           {"QT_QPA_PLATFORM", "xcb"},
                                           {kEvidenceProbeReport, report_.string()}});
    ASSERT_GT(probe_.pid(), 0);
    ASSERT_TRUE(desktop_.activate("^Orlune evidence probe$"));
    ASSERT_TRUE(reported([](const std::string& line) { return line == "ready"; }));
    for (const auto& line : testing::readLines(report_)) {
      std::istringstream in(line);
      std::string word;
      int index = 0;
      QPoint at;
      if (in >> word >> index && word == "trigger" && in >> at.rx() >> at.ry()) triggers_.push_back(at);
    }
    ASSERT_GE(triggers_.size(), 2u);
    // A second trigger that the first one's card does not cover.
    for (std::size_t i = 1; i < triggers_.size() && far_ == 0; ++i) {
      if (triggers_[i].y() > triggers_[0].y() + 320) far_ = static_cast<int>(i);
    }
    ASSERT_GT(far_, 0);
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : testing::readLines(report_)) std::cerr << "probe: " << line << '\n';
    }
    std::ofstream(folder_.path() / "quit") << "quit";
    if (probe_.pid() > 0) probe_.wait(10s);
  }

  bool pointer(QPoint at) {
    return desktop_.run({"xdotool", "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y())});
  }
  bool xdo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return desktop_.run(argv);
  }
  bool reported(const std::function<bool(const std::string&)>& match) {
    return testing::eventually([&] {
      const auto lines = testing::readLines(report_);
      return std::any_of(lines.begin(), lines.end(), match);
    });
  }
  // The last reported state of a card: "closed", "open x y" or "pinned x y".
  std::string card(int index) {
    std::string last = "closed";
    const std::string prefix = "card " + std::to_string(index) + " ";
    for (const auto& line : testing::readLines(report_)) {
      if (line.rfind(prefix, 0) == 0) last = line.substr(prefix.size());
    }
    return last;
  }
  bool cardBecomes(int index, const std::string& start) {
    return testing::eventually([&] { return card(index).rfind(start, 0) == 0; });
  }
  QPoint cardCentre(int index) {
    std::istringstream in(card(index));
    std::string state;
    QPoint at;
    in >> state >> at.rx() >> at.ry();
    return at;
  }
  int presentations() {
    int count = 0;
    std::vector<std::string> last(triggers_.size() + 8, "closed");
    for (const auto& line : testing::readLines(report_)) {
      for (int i = 0; i < static_cast<int>(last.size()); ++i) {
        const std::string prefix = "card " + std::to_string(i) + " ";
        if (line.rfind(prefix, 0) != 0) continue;
        const std::string now = line.substr(prefix.size());
        if (last[static_cast<std::size_t>(i)] == "closed" && now != "closed") ++count;
        last[static_cast<std::size_t>(i)] = now;
      }
    }
    return count;
  }
  // Every presentation so far has its row, written off the UI thread.
  void expectOneRowPerPresentation() {
    const std::string want =
        "rows " + std::to_string(presentations()) + " of " + std::to_string(presentations()) + " off-main";
    EXPECT_TRUE(reported([&](const std::string& line) { return line == want; })) << want;
  }

  testing::TestDesktop desktop_;
  testing::TempDir folder_;
  std::filesystem::path report_ = folder_.path() / "report.txt";
  testing::ChildProcess probe_;
  std::vector<QPoint> triggers_;
  int far_ = 0;
};

TEST_F(YouEvidenceDesktopTest, ThePointerOpensMovesOntoPinsAndCloses) {
  const QPoint away(1050, 700);
  ASSERT_TRUE(pointer(away));
  ASSERT_TRUE(pointer(triggers_[0]));
  ASSERT_TRUE(cardBecomes(0, "open"));
  // Onto the card: it stays.
  ASSERT_TRUE(pointer(cardCentre(0)));
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(card(0).rfind("open", 0), 0u) << card(0);
  // Off it: it closes after the grace period.
  ASSERT_TRUE(pointer(away));
  EXPECT_TRUE(cardBecomes(0, "closed"));
  // A second card closes the first.
  ASSERT_TRUE(pointer(triggers_[0]));
  ASSERT_TRUE(cardBecomes(0, "open"));
  ASSERT_TRUE(pointer(triggers_[static_cast<std::size_t>(far_)]));
  ASSERT_TRUE(cardBecomes(far_, "open"));
  EXPECT_EQ(card(0), "closed");
  // A click pins: leaving keeps it.
  ASSERT_TRUE(xdo({"click", "1"}));
  ASSERT_TRUE(cardBecomes(far_, "pinned"));
  ASSERT_TRUE(pointer(away));
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(card(far_).rfind("pinned", 0), 0u) << card(far_);
  // Escape closes it.
  ASSERT_TRUE(xdo({"key", "Escape"}));
  EXPECT_TRUE(cardBecomes(far_, "closed"));
  expectOneRowPerPresentation();
}

TEST_F(YouEvidenceDesktopTest, TheKeyboardOpensPinsAndCloses) {
  ASSERT_TRUE(pointer({1050, 700}));
  // Tab to the first trigger: its card opens.
  for (int i = 0; i < 6 && card(0) == "closed"; ++i) {
    ASSERT_TRUE(xdo({"key", "Tab"}));
    testing::eventually([&] { return card(0) != "closed"; }, 500ms);
  }
  ASSERT_TRUE(reported([](const std::string& line) { return line == "focus 0"; }));
  ASSERT_TRUE(cardBecomes(0, "open"));
  ASSERT_TRUE(xdo({"key", "Return"}));
  ASSERT_TRUE(cardBecomes(0, "pinned"));
  ASSERT_TRUE(xdo({"key", "Escape"}));
  EXPECT_TRUE(cardBecomes(0, "closed"));
  // Tab on: the next trigger's card opens; the one left stays closed.
  ASSERT_TRUE(xdo({"key", "Tab"}));
  EXPECT_TRUE(cardBecomes(1, "open"));
  EXPECT_EQ(card(0), "closed");
  expectOneRowPerPresentation();
}

}  // namespace you_evidence_desktop_test
}  // namespace orlune

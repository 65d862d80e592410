#include "ui/panel/views/panel_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>

#include "panel_test_support.h"
#include "stores/day_store.h"
#include "stores/store_test_support.h"
#include "stores/today_panel_store.h"
#include "ui/panel/views/day_rollover_timer.h"
#include "ui/panel/views/panel_header_view.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {
namespace {

using namespace panel_test;

struct PanelViewRig {
  QApplication& app = testing::qtTestApplication();
  testing::StoreTestRig rig;
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  std::int64_t now = kPanelTestMonday + 10 * kPanelTestHour;
  bool paused = false;
  std::function<std::int64_t()> clock = [this] { return now; };
  std::function<Calendar()> utc = [] { return Calendar::utc(); };
  DayStore dayStore{rig.context(), utc, {}, "2025-01-06", false, clock};
  TodayPanelStore panelStore{{rig.context(), utc, {}, "2025-01-06", nullptr}};
  std::shared_ptr<TodayPanelNarrationMemory> memory = std::make_shared<TodayPanelNarrationMemory>();
  PanelView view{theme, {dayStore, panelStore, [this] { return paused; }, {}, memory, clock, utc, "en_US"}};
};

TEST(PanelViewTest, ObservesWhileShownAndReportsItsHeight) {
  PanelViewRig r;
  std::vector<int> heights;
  r.view.setPreferredHeightCallback([&](int height) { heights.push_back(height); });
  EXPECT_FALSE(r.panelStore.isObserving());
  r.view.show();
  EXPECT_TRUE(r.panelStore.isObserving());
  EXPECT_TRUE(r.dayStore.isObservingDay());
  EXPECT_EQ(r.panelStore.day(), "2025-01-06");
  ASSERT_FALSE(heights.empty());
  EXPECT_GE(heights.back(), 180);
  EXPECT_EQ(r.memory->day, "2025-01-06");

  // A store change rebuilds once per event-loop turn.
  const int before = r.view.buildCount();
  r.rig.write([](Connection& c) {
    c.run(
        "INSERT INTO streams (anchor_key, name, created_ts, last_evidence_ts) VALUES ('repo:a', 'A', 1, 1)");
  });
  r.rig.deliver();
  QApplication::processEvents();
  EXPECT_EQ(r.view.buildCount(), before + 1);

  // Paused shows the paused card at the next build.
  r.paused = true;
  r.view.rebuild();
  EXPECT_NE(r.view.content()->header()->pausedCard(), nullptr);
  EXPECT_NE(r.view.content()->header()->pausedCard()->resumeButton(), nullptr);

  // Recording that cannot be saved says so in the card's place, at once.
  r.paused = false;
  r.dayStore.setRecordingSaveStatus(RecordingSaveStatus{RecordingSaveProblem::journalRemoved, r.now});
  QApplication::processEvents();
  const auto* card = r.view.content()->header()->pausedCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->objectName(), "recordingNotSavedCard");
  EXPECT_EQ(card->resumeButton(), nullptr);
  r.dayStore.setRecordingSaveStatus(std::nullopt);
  QApplication::processEvents();
  EXPECT_EQ(r.view.content()->header()->pausedCard(), nullptr);

  r.view.hide();
  EXPECT_FALSE(r.panelStore.isObserving());
  EXPECT_FALSE(r.dayStore.isObservingDay());
  // The memory outlives a close and reopen.
  r.view.show();
  EXPECT_EQ(r.memory->day, "2025-01-06");
  r.view.hide();
}

// The panel is never shorter than 340: a day with nothing recorded yet
// needs less. The room left over lies above the divider, on the panel's own
// fill: the sky keeps its height and the footer sits at the bottom edge, also
// after a rebuild that leaves the panel's size as it was.
TEST(PanelViewTest, ContentFillsAPanelTallerThanItNeeds) {
  PanelViewRig r;
  for (const bool dark : {false, true}) {
    setPanelTestAppearance(r.theme, dark, false);
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    r.view.setParent(&host);
    layout->addWidget(&r.view);
    host.resize(PanelContentView::kWidth, 340);
    r.view.show();
    host.show();
    QApplication::processEvents();
    r.now += 60'000;  // the minute's rebuild
    r.view.rebuild();
    QApplication::processEvents();
    ASSERT_LT(r.view.preferredHeight(), 340);  // nothing recorded: a short panel
    const PanelContentView& content = *r.view.content();
    ASSERT_NE(content.detailsButton(), nullptr);
    EXPECT_EQ(content.geometry(), QRect(0, 0, PanelContentView::kWidth, 340));
    EXPECT_LE(content.header()->height(),
              std::max(content.header()->minimumHeight(),
                       content.header()->heightForWidth(PanelContentView::kWidth)));
    const QWidget& footer = *content.detailsButton()->parentWidget();
    EXPECT_EQ(footer.mapTo(&host, QPoint(0, footer.height())).y(), 340);
    const QImage image = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    keepPanelGrab(image,
                  dark ? QStringLiteral("panel-tall-empty-dark") : QStringLiteral("panel-tall-empty-light"));
    const qreal ratio = image.devicePixelRatio();
    const QRgb footerFill = image.pixel(2, static_cast<int>((340 - footer.height() + 2) * ratio));
    EXPECT_NE(footerFill, host.palette().color(QPalette::Window).rgb());
    for (int y = image.height() - static_cast<int>(4 * ratio); y < image.height() - 1; ++y) {
      EXPECT_EQ(image.pixel(2, y), footerFill) << y << " dark " << dark;
    }
    r.view.hide();
    layout->removeWidget(&r.view);
    r.view.setParent(nullptr);
  }
}

TEST(PanelViewTest, TheRolloverTimerMovesTheDayStoreAtMidnight) {
  PanelViewRig r;
  r.now = kPanelTestMonday + 24 * kPanelTestHour - 1'000;
  std::vector<std::string> moves;
  DayRolloverTimer timer({r.clock, r.utc,
                          [&](const std::string& day) {
                            moves.push_back(day);
                            r.dayStore.observe(day);
                          }},
                         "2025-01-06");
  EXPECT_TRUE(moves.empty());
  EXPECT_LE(timer.remainingMs(), 1'000);
  r.now += 1'000;
  timer.timeZoneChanged();
  EXPECT_EQ(moves, std::vector<std::string>{"2025-01-07"});
  EXPECT_EQ(r.dayStore.day(), "2025-01-07");
}

}  // namespace
}  // namespace orlune

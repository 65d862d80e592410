#include <gtest/gtest.h>

#include <QTest>

#include "ui/history/chronology/history_recorded_card_activation.h"
#include "ui/history/day/views/day_page_test_support.h"
#include "ui/history/day/views/history_activity_thread_timeline_view.h"
#include "ui/history/day/views/history_card_row_view.h"
#include "ui/history/day/views/history_chronology_rows_view.h"

namespace orlune {
namespace {

using namespace day_page_test;

constexpr std::int64_t kCardsMarch4 = kDayPageMarch5 - kDayPageDayMs;
constexpr std::int64_t kCardsMinute = 60'000;

std::int64_t cardsAt(int hour, int minute) { return kCardsMarch4 + hour * 3'600'000 + minute * kCardsMinute; }

void insertCardsStreamBlock(Connection& c, std::int64_t start, std::int64_t end, std::int64_t thing,
                       const std::string& app) {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id, "
      "work_type) VALUES (?, ?, ?, ?, 'Development', 'app', '2024-03-04', ?, 'Coding')",
      start, end, app, "org.example." + app, thing);
}

// Two streams: Launch from 9:00 to 11:00, Research 10:00–10:30 inside it.
void writeTwoCardStreams(Connection& c) {
  for (std::int64_t thing : {1, 2}) {
    c.runWith(
        "INSERT INTO things (id, identity_key, label, kind, anchors) VALUES (?, ?, 'Thing', 'doc', '[]')",
        thing, "doc:t" + std::to_string(thing));
  }
  c.run(
      "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES "
      "(7, 'a:7', 'Launch', 0, 0), (8, 'a:8', 'Research', 0, 0)");
  c.run(
      "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES "
      "(7, 1, 'anchor', 0), (8, 2, 'anchor', 0)");
  insertCardsStreamBlock(c, cardsAt(9, 0), cardsAt(10, 0), 1, "Editor");
  insertCardsStreamBlock(c, cardsAt(10, 0), cardsAt(10, 30), 2, "Firefox");
  insertCardsStreamBlock(c, cardsAt(10, 30), cardsAt(11, 0), 1, "Terminal");
}

TEST(DayPageCardsTest, TheDayPageShowsItsStretchesAsCardsFromTheStore) {
  for (const bool dark : {false, true}) {
    for (const int width : {1394, 400}) {
      DayPageRig rig("2024-03-04");
      rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
      rig.stores.write(writeTwoCardStreams);
      rig.show(QSize(width, 938));
      ASSERT_TRUE(rig.page->model());
      const auto& rows = rig.page->rows();
      std::vector<std::string> ids;
      for (const auto& row : rows) ids.push_back(row.id());
      const std::string launch = "7:" + std::to_string(cardsAt(9, 0));
      EXPECT_EQ(ids, (std::vector<std::string>{launch + ":head", "8:" + std::to_string(cardsAt(10, 0)),
                                               launch + ":tail"}));
      HistoryChronologyRowsView* view = rig.page->chronologyRows();
      ASSERT_TRUE(view->isVisible());
      EXPECT_EQ(view->rowWidgets().size(), rows.size());
      // The rows stand between the start card and the end card.
      ASSERT_FALSE(rig.page->timeline()->entryWidgets().empty());
      EXPECT_GT(view->geometry().top(), rig.page->timeline()->entryWidgets().front()->geometry().bottom());
      EXPECT_LT(view->geometry().bottom(), rig.page->timeline()->entryWidgets().back()->geometry().top());

      if (width == 1394 && !dark) {
        auto* card = qobject_cast<HistoryCardRowView*>(view->rowWidgets()[1]);
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
        ASSERT_EQ(rig.page->recordedActivation().openRequests.size(), 1u);
        EXPECT_EQ(rig.page->recordedActivation().openRequests.front(), card->rowId());
      }
      keepDayPageGrab(rig.page->grab().toImage(),
                      QStringLiteral("day-page-cards-%1-%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

}  // namespace
}  // namespace orlune

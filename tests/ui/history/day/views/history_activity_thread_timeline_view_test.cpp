#include "ui/history/day/views/history_activity_thread_timeline_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "base/clock_text.h"
#include "testing/contrast_check.h"
#include "ui/history/chronology/history_activity_thread_builder.h"
#include "ui/history/chronology/history_thread_layout.h"
#include "ui/history/day/views/day_page_test_support.h"
#include "ui/history/day/views/history_clock_text_painter.h"
#include "ui/history/day/views/history_endpoint_card_view.h"
#include "ui/history/day/views/history_live_recording_indicator_view.h"
#include "ui/history/day/views/history_stretch_tail_view.h"
#include "ui/history/day/views/history_thread_annotation_view.h"

namespace orlune {
namespace {

using namespace day_page_test;
using Entry = HistoryThreadTimelineEntry;

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kNine = kDayPageMarch5 + 9 * 60 * kMinute;

Block sessionBlock(std::int64_t id, std::int64_t fromMinute, std::int64_t toMinute,
                   std::string app = "Editor", std::string workType = "Coding") {
  Block b;
  b.id = id;
  b.start = kNine + fromMinute * kMinute;
  b.end = kNine + toMinute * kMinute;
  b.durationMs = b.end - b.start;
  b.appName = app;
  b.bundleID = "org.example." + app;
  b.activityType = "app";
  b.workType = std::move(workType);
  return b;
}

std::string utcClock(std::int64_t ms) { return clockTimeText(ms, Calendar::utc(), "en_US"); }
int utcHour(std::int64_t ms) { return Calendar::utc().components(ms).hour; }

// A connected day: a stretch between notes, unknown coverage, today or not.
struct ThreadRig {
  std::vector<Block> blocks{sessionBlock(1, 0, 25, "Mail", "Email"), sessionBlock(2, 25, 140),
                            sessionBlock(3, 160, 175, "Chat", "Chatting")};
  HistoryPresentableStretches stretches;
  std::vector<HistoryMeeting> meetings;
  std::vector<DayEvent> events;

  ThreadRig() {
    StreamStretch s;
    s.streamID = 4;
    s.start = blocks[1].start;
    s.end = blocks[1].end;
    s.blocks = {blocks[1]};
    stretches.push_back(s);
  }

  HistoryActivityThread build(bool today, bool recording,
                              DayCoverage::Availability coverage = DayCoverage::Availability::unknown,
                              std::optional<RecordingSaveStatus> notSaved = std::nullopt) {
    std::vector<const Block*> pointers;
    for (const Block& b : blocks) pointers.push_back(&b);
    return *buildHistoryActivityThread(
                {pointers, stretches, meetings, events, coverage, today, recording, notSaved})
                .thread;
  }
};

std::vector<Entry::Kind> kinds(const HistoryThreadTimelineContent& content) {
  std::vector<Entry::Kind> out;
  for (const Entry& e : content.entries) out.push_back(e.kind);
  return out;
}

TEST(HistoryActivityThreadTimelineViewTest, ContentShowsCardsUndatedNotesAndTheLiveMarker) {
  ThreadRig rig;
  const auto past = historyThreadTimelineContent(rig.build(false, false), utcClock, utcHour);
  EXPECT_EQ(kinds(past), (std::vector{Entry::Kind::startCard, Entry::Kind::note, Entry::Kind::endCard}));
  EXPECT_EQ(past.entries[0].text, "9:00 AM");
  EXPECT_EQ(past.entries[1].text, "Recording coverage unavailable");  // dated notes come with the rows
  EXPECT_EQ(past.entries[2].text, "11:55 AM");

  const auto live = historyThreadTimelineContent(rig.build(true, true), utcClock, utcHour);
  EXPECT_EQ(kinds(live), (std::vector{Entry::Kind::startCard, Entry::Kind::note, Entry::Kind::live}));
  EXPECT_EQ(kinds(historyThreadTimelineContent(rig.build(true, false), utcClock, utcHour)),
            (std::vector{Entry::Kind::startCard, Entry::Kind::note}));

  // Without connected items every note shows, dated or not.
  rig.stretches = {};
  const auto plain = historyThreadTimelineContent(rig.build(false, false, DayCoverage::Availability::known),
                                                  utcClock, utcHour);
  EXPECT_EQ(plain.mode, HistoryActivityThread::Mode::noConnected);
  ASSERT_EQ(kinds(plain), (std::vector{Entry::Kind::startCard, Entry::Kind::note, Entry::Kind::endCard}));
  EXPECT_EQ(plain.entries[1].text.toStdString(),
            "Coding in Editor and Mail \xC2\xB7 2h 35m\nIdle \xC2\xB7 20m");
}

TEST(HistoryActivityThreadTimelineViewTest,
     UnchangedEntriesKeepTheirWidgetsAndAMovingLiveEndRepaintsNothing) {
  dayPageTestApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  ThreadRig rig;
  HistoryActivityThreadTimelineView view(theme);
  view.setContent(historyThreadTimelineContent(rig.build(true, true), utcClock, utcHour));
  const int rebuilds = view.rebuilds();
  const auto widgets = view.entryWidgets();
  rig.blocks.back().end += 5 * kMinute;  // the open block grew
  view.setContent(historyThreadTimelineContent(rig.build(true, true), utcClock, utcHour));
  EXPECT_EQ(view.rebuilds(), rebuilds);
  EXPECT_EQ(view.entryWidgets(), widgets);
  // Another clock text updates the card in place.
  view.setContent(historyThreadTimelineContent(
      rig.build(true, true), [](std::int64_t) { return "1:00 PM"; }, utcHour));
  EXPECT_EQ(view.rebuilds(), rebuilds);
  EXPECT_EQ(qobject_cast<HistoryEndpointCardView*>(view.entryWidgets()[0])->clockText(), "1:00 PM");
  EXPECT_EQ(view.entryWidgets()[0]->accessibleName(), "Day started at 1:00 PM");
  // Capture stopping takes the live marker away.
  view.setContent(historyThreadTimelineContent(rig.build(true, false), utcClock, utcHour));
  EXPECT_EQ(view.rebuilds(), rebuilds + 1);
  EXPECT_EQ(view.liveIndicator(), nullptr);
}

TEST(HistoryActivityThreadTimelineViewTest, TheLiveDotPulsesUnlessReduceMotionAndIsReadOnce) {
  dayPageTestApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  HistoryLiveRecordingIndicatorView indicator(theme);
  indicator.resize(400, 32);
  indicator.show();
  EXPECT_TRUE(indicator.isPulsing());
  EXPECT_EQ(indicator.dotCenter(), QPointF(84, 16));

  DesktopAppearance still;
  still.reduceMotion = true;
  theme.setDesktopAppearance(still);
  EXPECT_FALSE(indicator.isPulsing());
  EXPECT_EQ(indicator.pulsePhase(), 0);
  theme.setDesktopAppearance(DesktopAppearance{});
  EXPECT_TRUE(indicator.isPulsing());
  indicator.hide();
  EXPECT_FALSE(indicator.isPulsing());

  QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&indicator);
  ASSERT_NE(a11y, nullptr);
  EXPECT_EQ(a11y->text(QAccessible::Name), "Recording is live");
  EXPECT_EQ(a11y->childCount(), 0);

  EXPECT_EQ(history_thread_layout::haloLook(0), (history_thread_layout::HaloLook{0.5, 0.72}));
  EXPECT_EQ(history_thread_layout::haloLook(1).scale, 1.0);
  EXPECT_NEAR(history_thread_layout::haloLook(1).opacity, 0.05, 1e-12);
}

// Scrolled out of sight the dot stops waking the main loop at its next
// frame, and wakes again when it is painted.
TEST(HistoryActivityThreadTimelineViewTest, TheLiveDotSleepsWhileOutOfSightAndWakesWhenPainted) {
  dayPageTestApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  QScrollArea area;
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  auto* spacer = new QWidget;
  spacer->setFixedHeight(2000);
  layout->addWidget(spacer);
  auto* indicator = new HistoryLiveRecordingIndicatorView(theme);
  indicator->setFixedHeight(32);
  layout->addWidget(indicator);
  area.setWidget(column);
  area.setWidgetResizable(true);
  area.resize(400, 300);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  EXPECT_TRUE(indicator->isPulsing());
  QTRY_VERIFY_WITH_TIMEOUT(!indicator->isPulsing(), 2000);
  area.ensureWidgetVisible(indicator);
  QTRY_VERIFY_WITH_TIMEOUT(indicator->isPulsing(), 2000);
}

// The pulse wakes the main loop no more than twice a second, and not at all
// while its page is hidden or its window minimised.
TEST(HistoryActivityThreadTimelineViewTest, TheLiveDotWakesTheLoopTwiceASecondAtMostAndOnlyWhileShown) {
  dayPageTestApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  QWidget window;
  auto* page = new QWidget(&window);
  auto* layout = new QVBoxLayout(page);
  auto* indicator = new HistoryLiveRecordingIndicatorView(theme);
  layout->addWidget(indicator);
  window.resize(400, 100);
  page->resize(400, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(indicator->isPulsing());
  EXPECT_GE(indicator->frameIntervalMs(), 500);

  page->hide();
  EXPECT_FALSE(indicator->isPulsing());
  page->show();
  EXPECT_TRUE(indicator->isPulsing());
  window.hide();
  EXPECT_FALSE(indicator->isPulsing());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(indicator->isPulsing());
  window.showMinimized();
  QTRY_VERIFY_WITH_TIMEOUT(!indicator->isPulsing(), 3000);
}

TEST(HistoryActivityThreadTimelineViewTest, NotesAreAtLeast56HighGrowAsTheyWrapAndSpeakTheirLabel) {
  dayPageTestApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  HistoryThreadAnnotationView note(theme);
  note.setNote(QStringLiteral("Idle \xC2\xB7 12m"), QStringLiteral("Idle, 12 minutes"));
  EXPECT_EQ(note.heightForWidth(600), 56);
  QString lines;
  for (int i = 0; i < 6; ++i)
    lines += QStringLiteral("Reading across 4 different sites in Firefox \xC2\xB7 40m\n");
  note.setNote(lines.trimmed(), QStringLiteral("spoken"));
  EXPECT_GT(note.heightForWidth(600), 56);
  EXPECT_GT(note.heightForWidth(250), note.heightForWidth(600));
  EXPECT_EQ(note.accessibleName(), "spoken");
  // Data is drawn as plain text: markup stays visible as typed.
  note.setNote(QStringLiteral("<b>Editor</b> <img src=x>"), QStringLiteral("<b>"));
  EXPECT_EQ(note.text(), "<b>Editor</b> <img src=x>");
}

// The notes and markers are read in their order on screen.
TEST(HistoryActivityThreadTimelineViewTest, AssistiveTechnologiesReadTheThreadInOrder) {
  dayPageTestApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  ThreadRig rig;
  HistoryActivityThreadTimelineView view(theme);
  view.setContent(historyThreadTimelineContent(rig.build(true, true), utcClock, utcHour));
  view.resize(700, 600);
  view.show();
  QCoreApplication::processEvents();
  QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(a11y, nullptr);
  std::vector<QString> names;
  for (int i = 0; i < a11y->childCount(); ++i) names.push_back(a11y->child(i)->text(QAccessible::Name));
  EXPECT_EQ(names, (std::vector<QString>{"Day started at 9:00 AM", "Recording coverage unavailable",
                                         "Recording is live"}));
  EXPECT_EQ(a11y->child(0)->role(), QAccessible::Graphic);
  EXPECT_EQ(a11y->child(1)->role(), QAccessible::StaticText);
  EXPECT_EQ(a11y->child(2)->role(), QAccessible::StaticText);
}

TEST(HistoryActivityThreadTimelineViewTest, GrabsOfAConnectedLiveDayInBothAppearances) {
  dayPageTestApp();
  for (const bool dark : {false, true}) {
    QtTheme qtTheme;
    LiveTheme theme(qtTheme);
    theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    ThreadRig rig;
    QWidget frame;
    frame.setAutoFillBackground(true);
    frame.setPalette(theme.palette());
    auto* view = new HistoryActivityThreadTimelineView(theme, &frame);
    view->setContent(historyThreadTimelineContent(rig.build(true, true), utcClock, utcHour));
    frame.resize(760, 420);
    view->setGeometry(20, 10, 720, view->sizeHint().height());
    frame.show();
    QCoreApplication::processEvents();
    ASSERT_NE(view->liveIndicator(), nullptr);
    EXPECT_EQ(view->liveIndicator()->mapTo(view, view->liveIndicator()->dotCenter()).x(), 84);
    keepDayPageGrab(frame.grab().toImage(),
                    QStringLiteral("thread-connected-live-%1")
                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
  }
}

// While recording cannot be saved, today's thread ends with a note saying so
// after the rows, where the live marker would be, and no live marker.
TEST(HistoryActivityThreadTimelineViewTest, TheNotSavedNoteTakesTheLiveMarkersPlace) {
  dayPageTestApp();
  ThreadRig rig;
  const RecordingSaveStatus full{RecordingSaveProblem::diskFull, kNine};
  const auto content = historyThreadTimelineContent(
      rig.build(true, true, DayCoverage::Availability::unknown, full), utcClock, utcHour);
  ASSERT_EQ(kinds(content), (std::vector{Entry::Kind::startCard, Entry::Kind::note, Entry::Kind::notSaved}));
  EXPECT_EQ(content.entries.back().text.toStdString(),
            recordingSaveHeadline(full) + "\n" + recordingSaveDetail(full));
  for (const bool dark : {false, true}) {
    QtTheme qtTheme;
    LiveTheme theme(qtTheme);
    theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    QWidget frame;
    frame.setAutoFillBackground(true);
    frame.setPalette(theme.palette());
    auto* view = new HistoryActivityThreadTimelineView(theme, &frame);
    view->setContent(content);
    frame.resize(760, 480);
    view->setGeometry(20, 10, 720, view->sizeHint().height());
    frame.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->liveIndicator(), nullptr);
    auto* note = qobject_cast<HistoryThreadAnnotationView*>(view->entryWidgets().back());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->accessibleName().toStdString(),
              recordingSaveHeadline(full) + " " + recordingSaveDetail(full));
    keepDayPageGrab(
        frame.grab().toImage(),
        QStringLiteral("thread-not-saved-%1").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
  }
}

TEST(HistoryActivityThreadTimelineViewTest, TailCardsSayWhereASplitStretchEnds) {
  dayPageTestApp();
  for (const bool dark : {false, true}) {
    QtTheme qtTheme;
    LiveTheme theme(qtTheme);
    theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    // Clock texts: the marker adds its 4-pixel gap and width; none without.
    EXPECT_GT(historyClockTextWidth(theme, "9:05 AM", HistoryClockStyle::rail),
              historyClockTextWidth(theme, "9:05", HistoryClockStyle::rail) + 4);
    EXPECT_GT(historyClockTextWidth(theme, "9:05", HistoryClockStyle::endpoint),
              historyClockTextWidth(theme, "9:05", HistoryClockStyle::rail));

    QWidget frame;
    frame.setAutoFillBackground(true);
    frame.setPalette(theme.palette());
    frame.resize(720, 200);
    auto* left = new HistoryStretchTailView(theme, &frame);
    left->setTail(QStringLiteral("Orlune %@ <b>launch</b>"), QStringLiteral("9:05 AM"),
                  HistoryStretchTailView::WrapSide::left);
    left->setGeometry(20, 20, 680, left->sizeHint().height());
    auto* plain = new HistoryStretchTailView(theme, &frame);
    plain->setTail(QString(60, QLatin1Char('W')), QStringLiteral("11:40 PM"), std::nullopt);
    plain->setGeometry(20, 110, 420, plain->sizeHint().height());
    EXPECT_EQ(left->sentence(), "Orlune %@ <b>launch</b> continues to here");
    EXPECT_EQ(left->accessibleName(), "Orlune %@ <b>launch</b> ended at 9:05 AM");
    EXPECT_GE(left->sizeHint().height(), 44 + 19);
    frame.show();
    QCoreApplication::processEvents();
    keepDayPageGrab(
        frame.grab().toImage(),
        QStringLiteral("thread-tail-%1").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
  }
}

// The day page draws the thread of a recorded day, of a day whose activity
// is too short for a note, and the empty-day card for a day without blocks.
TEST(HistoryActivityThreadTimelineViewTest, DayPageGrabsOfRecordedShortAndEmptyDays) {
  constexpr std::int64_t kMarch4 = kDayPageMarch5 - kDayPageDayMs;
  struct Shot {
    const char* name;
    const char* day;
    bool timeline;
  };
  for (const Shot shot : {Shot{"recorded", "2024-03-04", true}, Shot{"short", "2024-03-03", true},
                          Shot{"live", "2024-03-05", true}, Shot{"empty", "2024-03-01", false}}) {
    for (const bool dark : {false, true}) {
      DayPageRig rig(shot.day);
      rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
      rig.stores.write([&](Connection& c) {
        const std::int64_t nine = kMarch4 + 9 * 3'600'000;
        insertDayPageBlock(c, nine, nine + 50 * kMinute, "2024-03-04");
        insertDayPageBlock(c, nine + 50 * kMinute, nine + 140 * kMinute, "2024-03-04", "Terminal");
        insertDayPageBlock(c, nine + 200 * kMinute, nine + 260 * kMinute, "2024-03-04");
        c.runWith(
            "INSERT INTO day_events (day, kind, start_ts, end_ts, cause) VALUES ('2024-03-04', "
            "'unobserved', ?, ?, 'lock')",
            nine + 150 * kMinute, nine + 190 * kMinute);
        const std::int64_t march3 = kMarch4 - kDayPageDayMs + 14 * 3'600'000;
        insertDayPageBlock(c, march3, march3 + 20'000, "2024-03-03");
        insertDayPageBlock(c, kDayPageMarch5 + 13 * 3'600'000, kDayPageMarch5 + 14 * 3'600'000, "2024-03-05");
      });
      rig.page->setRecording(true);
      rig.show(QSize(1194, 938));
      ASSERT_TRUE(rig.page->model());
      EXPECT_EQ(rig.page->timeline()->isVisible(), shot.timeline) << shot.name;
      EXPECT_EQ(rig.page->emptyDayCard()->isVisible(), !shot.timeline) << shot.name;
      if (std::string(shot.name) == "short") {
        const auto& entries = rig.page->timeline()->content().entries;
        // Without a recorded observation start the day's coverage is unknown.
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[1].text, "No connected items were detected today");
        EXPECT_EQ(entries[2].text, "Recording coverage unavailable");
        // A finished day without connected items reaches the bottom.
        EXPECT_GE(rig.page->timeline()->height(), 700);
      }
      if (std::string(shot.name) == "recorded") {
        const auto& entries = rig.page->timeline()->content().entries;
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[0].text, "9:00 AM");
        EXPECT_EQ(entries[1].text, "Recording coverage unavailable");
        EXPECT_EQ(entries[2].text.toStdString(),
                  "Coding in Editor \xC2\xB7 3h 20m\nScreen locked \xC2\xB7 40m");
        EXPECT_EQ(entries[2].spoken.toStdString(),
                  "Coding in Editor, 3 hours 20 minutes. Screen locked, 40 minutes");
        EXPECT_EQ(entries[3].text, "1:20 PM");
      }
      if (std::string(shot.name) == "live") {
        ASSERT_NE(rig.page->timeline()->liveIndicator(), nullptr);
        EXPECT_TRUE(rig.page->timeline()->liveIndicator()->isPulsing());
      }
      keepDayPageGrab(rig.page->grab().toImage(),
                      QStringLiteral("thread-day-%1-%2")
                          .arg(QString::fromLatin1(shot.name))
                          .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
  }
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

// The mean relative luminance of an image's pixels (0 black, 1 white).
double meanLuminance(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) sum += testing::relativeLuminance(rgb.pixelColor(x, y));
  return sum / (static_cast<double>(rgb.width()) * rgb.height());
}

// The sky is the hour's, and a dark page dims it: no daylight at 12:07 AM,
// no bright sky on a dark page.
TEST(HistoryActivityThreadTimelineViewTest, EndpointSkiesFollowTheirHourAndTheAppearance) {
  EXPECT_EQ(historyEndpointSky(0), HistoryEndpointSky::night);
  EXPECT_EQ(historyEndpointSky(4), HistoryEndpointSky::night);
  EXPECT_EQ(historyEndpointSky(5), HistoryEndpointSky::morning);
  EXPECT_EQ(historyEndpointSky(11), HistoryEndpointSky::morning);
  EXPECT_EQ(historyEndpointSky(12), HistoryEndpointSky::midday);
  EXPECT_EQ(historyEndpointSky(17), HistoryEndpointSky::midday);
  EXPECT_EQ(historyEndpointSky(18), HistoryEndpointSky::night);
  EXPECT_EQ(historyEndpointSky(-1), HistoryEndpointSky::night);
  EXPECT_EQ(historyEndpointSky(24), HistoryEndpointSky::night);

  dayPageTestApp();
  ThreadRig rig;
  // A day begun at 12:07 AM: its start card shows the night sky.
  const std::int64_t shift = -rig.blocks.front().start % 86'400'000 + 7 * 60'000;
  for (Block& block : rig.blocks) {
    block.start += shift;
    block.end += shift;
  }
  const auto content = historyThreadTimelineContent(rig.build(false, false), utcClock, utcHour);
  ASSERT_FALSE(content.entries.empty());
  EXPECT_EQ(content.entries.front().kind, HistoryThreadTimelineEntry::Kind::startCard);
  EXPECT_EQ(content.entries.front().text, "12:07 AM");
  EXPECT_EQ(content.entries.front().sky, HistoryEndpointSky::night);

  std::map<std::pair<HistoryEndpointSky, bool>, double> luminance;
  for (const bool dark : {false, true}) {
    QtTheme qtTheme;
    LiveTheme theme(qtTheme);
    theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    for (const auto sky :
         {HistoryEndpointSky::morning, HistoryEndpointSky::midday, HistoryEndpointSky::night}) {
      HistoryEndpointCardView card(theme, sky);
      card.setTime(QStringLiteral("9:03 AM"), QStringLiteral("Day started"));
      card.resize(600, 128);
      const QImage image = card.grab().toImage();
      luminance[std::pair(sky, dark)] = meanLuminance(image);
      keepDayPageGrab(image, QStringLiteral("endpoint-sky-%1-%2")
                                 .arg(static_cast<int>(sky))
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
  }
  const auto of = [&](HistoryEndpointSky sky, bool dark) { return luminance[std::pair(sky, dark)]; };
  for (const auto sky : {HistoryEndpointSky::morning, HistoryEndpointSky::midday}) {
    EXPECT_GT(of(sky, false), 0.2) << static_cast<int>(sky);
    EXPECT_LT(of(sky, true), 0.16) << static_cast<int>(sky) << " glares on a dark page";
    EXPECT_LT(of(sky, true), 0.6 * of(sky, false)) << static_cast<int>(sky);
  }
  EXPECT_LT(of(HistoryEndpointSky::night, false), 0.1);
  EXPECT_LT(of(HistoryEndpointSky::night, true), 0.1);
}

}  // namespace
}  // namespace orlune

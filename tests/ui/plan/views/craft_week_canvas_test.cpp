#include "ui/plan/views/craft_week_canvas.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <cstdlib>

#include "ui/plan/craft_busy_week.h"
#include "ui/plan/craft_content_builder.h"
#include "ui/plan/craft_plan_fixtures.h"
#include "ui/plan/craft_voice_over.h"
#include "ui/plan/views/craft_block_labelling.h"
#include "ui/plan/views/craft_calendar_block_painter.h"
#include "ui/plan/views/craft_calendar_day_track.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

using namespace plan_testing;

QApplication& canvasApp() {
  // The binary's tests share one application, whichever test makes it.
  if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
  static int argc = 1;
  static char name[] = "ui_plan_views_tests";
  static char* argv[] = {name, nullptr};
  // Deleted after the last test (below).
  static auto* app = new QApplication(argc, argv);
  return *app;
}

// Ends the binary's application after the last test, while Qt's own
// statics still stand (destroyed among them at exit, its input devices
// would outlive what they need).
struct CanvasAppEnvironment final : ::testing::Environment {
  void TearDown() override { delete QCoreApplication::instance(); }
};
const ::testing::Environment* const kCanvasAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new CanvasAppEnvironment);

// Keeps a picture where ORLUNE_GRAB_DIR points, for looking at.
void canvasKeep(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

CraftCanvasDayModel canvasDay(std::string key, std::string weekday, std::string date,
                              std::vector<CraftCanvasBlockModel> blocks = {}) {
  CraftCanvasDayModel day;
  day.day = std::move(key);
  day.weekday = std::move(weekday);
  day.date = std::move(date);
  day.timeRange = CraftCanvasTimeRange{540, 1020};
  for (auto& block : blocks) block.day = day.day;
  day.blocks = std::move(blocks);
  return day;
}

CraftCanvasBlockModel canvasAllDay(std::string id, std::string title) {
  CraftCanvasBlockModel block = planBlock(std::move(id), 0, 1440);
  block.isAllDay = true;
  block.title = std::move(title);
  return block;
}

struct CraftWeekCanvasTest : ::testing::Test {
  CraftWeekCanvasTest() {
    canvasApp();
    theme.setStoredTheme(AppearanceTheme::light);
  }
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;

  CraftWeekCanvasContent busyWeek(bool committed = false) {
    CraftBusyWeekShape shape;
    shape.committed = committed;
    const CraftReviewSnapshot snapshot = craftBusyWeek(shape, planZone());
    return CraftWeekCanvasContent::of(
        buildCraftContentModel(snapshot, CraftFinishState::ready(1), planZone(), localizer));
  }

  QImage grab(CraftWeekCanvas& canvas, int width, double scale = 1) {
    canvas.resize(width, canvas.heightForWidth(width));
    QImage image(canvas.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(theme.color(theme::contentFill));
    canvas.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  }
};

// A labelling that records what the canvas asks of it.
struct CanvasLabellingSpy final : CraftBlockLabelling {
  std::vector<std::string> menuKeys;
  QStringList ran;
  void fillBlockMenu(QMenu& menu, const std::string& blockKey, const CraftCanvasBlockModel&) override {
    menuKeys.push_back(blockKey);
    menu.addAction(QStringLiteral("Label"));
  }
  QStringList dayActionNames(const CraftCanvasDayModel& day) const override {
    QStringList names;
    for (const auto& block : day.blocks) {
      if (block.blockKey) names << QStringLiteral("Label %1…").arg(QString::fromStdString(block.title));
    }
    return names;
  }
  void runDayAction(const CraftCanvasDayModel&, const QString& name) override { ran << name; }
};

TEST_F(CraftWeekCanvasTest, EachDayIsOneScreenReaderElementNamedByItsSentence) {
  CraftWeekCanvas canvas(theme, localizer);
  const CraftWeekCanvasContent content = busyWeek();
  canvas.setContent(content);
  canvas.resize(1194, canvas.heightForWidth(1194));

  QAccessibleInterface* card = QAccessible::queryAccessibleInterface(&canvas);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->role(), QAccessible::Grouping);
  EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("Monday through Friday schedule"));
  ASSERT_EQ(canvas.tracks().size(), 5u);
  // Each heading's weekday and number, "ALL DAY", then the five days.
  ASSERT_EQ(card->childCount(), 5 * 2 + 1 + 5);
  const char* headings[] = {"MON", "3", "TUE", "4", "WED", "5", "THU", "6", "FRI", "7", "ALL DAY"};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(card->child(i)->role(), QAccessible::StaticText) << i;
    EXPECT_EQ(card->child(i)->text(QAccessible::Name), QString::fromUtf8(headings[i])) << i;
  }
  for (std::size_t i = 0; i < 5; ++i) {
    QAccessibleInterface* day = QAccessible::queryAccessibleInterface(canvas.tracks()[i]);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(card->child(11 + static_cast<int>(i)), day) << i;
    EXPECT_EQ(day->role(), QAccessible::Section);
    EXPECT_EQ(day->childCount(), 0);
    EXPECT_EQ(day->text(QAccessible::Name).toStdString(),
              craftVoiceOverDaySummary(content.days[i], localizer));
    // No labelling yet: the days offer no actions.
    ASSERT_NE(day->actionInterface(), nullptr);
    EXPECT_TRUE(day->actionInterface()->actionNames().isEmpty());
  }
  // A busy week is a card, five tracks and its spoken headings, not a
  // widget per tile.
  EXPECT_EQ(canvas.findChildren<QWidget*>().size(), 5 + 11);

  // ORLUNE_HOLD_MS keeps the canvas on screen that long, for a screen
  // reader or an accessibility dump to walk it.
  if (const char* hold = std::getenv("ORLUNE_HOLD_MS")) {
    canvas.setWindowTitle(QStringLiteral("Plan canvas"));
    canvas.show();
    QTimer::singleShot(std::atoi(hold), &canvasApp(), &QCoreApplication::quit);
    canvasApp().exec();
  }
}

TEST_F(CraftWeekCanvasTest, TracksLineUpWithHeadingsAndCarryTheHostsFlags) {
  CraftWeekCanvas canvas(theme, localizer);
  CraftWeekCanvasContent content;
  content.days = {canvasDay("2025-03-03", "Monday", "Mar 3"), canvasDay("2025-03-04", "Tuesday", "Mar 4"),
                  canvasDay("2025-03-05", "Wednesday", "Mar 5")};
  content.highlightedDay = "2025-03-04";
  canvas.setContent(content);
  canvas.resize(960, canvas.heightForWidth(960));
  canvas.show();
  const CraftWeekCanvasLayout layout = canvas.layoutFor(960);
  ASSERT_EQ(canvas.tracks().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const CraftCalendarDayTrack& track = *canvas.tracks()[i];
    EXPECT_NEAR(track.x(), layout.headerCells[i].x, 0.5) << i;
    EXPECT_NEAR(track.x() + track.width(), layout.headerCells[i].x + layout.headerCells[i].width, 0.5) << i;
    EXPECT_NEAR(track.y(), layout.timedRegion.y, 0.5);
    EXPECT_EQ(track.height(), 560);
    EXPECT_EQ(track.content().isHighlighted, i == 1) << i;
    EXPECT_EQ(track.content().showsLeadingDivider, i > 0) << i;
  }
  EXPECT_EQ(canvas.heightForWidth(960), static_cast<int>(std::ceil(layout.height())));
  EXPECT_EQ(canvas.heightForWidth(960), 12 + 54 + 1 + 560 + 12);

  // A highlighted day that is not shown highlights nothing; fewer days drop
  // their tracks.
  content.highlightedDay = "2025-03-10";
  content.days.pop_back();
  canvas.setContent(content);
  ASSERT_EQ(canvas.tracks().size(), 2u);
  for (const auto* track : canvas.tracks()) EXPECT_FALSE(track->content().isHighlighted);
}

TEST_F(CraftWeekCanvasTest, AWrappedAllDayTitleGrowsTheRowForEveryColumn) {
  CraftWeekCanvas canvas(theme, localizer);
  CraftWeekCanvasContent content;
  content.days = {canvasDay("2025-03-03", "Monday", "Mar 3", {canvasAllDay("a", "Offsite")}),
                  canvasDay("2025-03-04", "Tuesday", "Mar 4")};
  canvas.setContent(content);
  EXPECT_DOUBLE_EQ(canvas.layoutFor(960).allDayRow.height, 36);

  content.days[0].blocks[0].title =
      "Quarterly planning offsite with the whole product group, travel and dinner included";
  canvas.setContent(content);
  const CraftWeekCanvasLayout narrow = canvas.layoutFor(400);
  EXPECT_GT(narrow.allDayRow.height, 36);
  EXPECT_EQ(narrow.allDayCells[1].height, narrow.allDayRow.height);
  // Wider columns need fewer lines.
  EXPECT_LT(canvas.layoutFor(1600).allDayRow.height, narrow.allDayRow.height);
}

TEST_F(CraftWeekCanvasTest, LabellingOffersOneActionPerKeyedBlockAndMenusOnlyForKeyedTiles) {
  CraftCanvasBlockModel keyed = planBlock("event-1", 600, 660);
  keyed.title = "Review";
  keyed.blockKey = "event:1";
  CraftCanvasBlockModel plain = planBlock("event-2", 720, 780);
  plain.title = "Lunch";
  CraftWeekCanvasContent content;
  content.days = {canvasDay("2025-03-03", "Monday", "Mar 3", {keyed, plain})};
  CraftWeekCanvas canvas(theme, localizer);
  CanvasLabellingSpy labelling;
  canvas.setLabelling(&labelling);
  canvas.setContent(content);
  canvas.resize(960, canvas.heightForWidth(960));
  canvas.show();
  CraftCalendarDayTrack& track = *canvas.tracks()[0];

  QAccessibleInterface* day = QAccessible::queryAccessibleInterface(&track);
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->actionInterface()->actionNames(), QStringList{QStringLiteral("Label Review…")});
  day->actionInterface()->doAction(QStringLiteral("Label Review…"));
  EXPECT_EQ(labelling.ran, QStringList{QStringLiteral("Label Review…")});

  // The tiles are found where they are drawn, the later one on top.
  const CraftWeekTimeline timeline = track.content().timeline;
  auto yOf = [&](double minute) { return track.height() * timeline.fraction(minute) + 2; };
  const CraftCanvasBlockModel* hit = track.blockAt(QPointF(track.width() / 2.0, yOf(600)));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->id, "event-1");
  hit = track.blockAt(QPointF(track.width() / 2.0, yOf(720)));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->id, "event-2");
  EXPECT_EQ(track.blockAt(QPointF(track.width() / 2.0, yOf(690))), nullptr);
  EXPECT_EQ(track.blockAt(QPointF(1, yOf(600))), nullptr);  // the track's clear margin
}

// Paints one tile on white and returns the picture.
QImage canvasTile(LiveTheme& theme, const Localizer& localizer, const CraftCanvasBlockModel& block,
                  const CraftBlockTileFlags& flags, QSize size = QSize(120, 60)) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  CraftCalendarBlockPainter painter(theme, localizer);
  QPainter p(&image);
  painter.paint(p, QRectF(QPointF(0, 0), QSizeF(size)), block, flags, theme.appearance());
  return image;
}

TEST_F(CraftWeekCanvasTest, TilesWearTheirStatesColoursBarsAndFaintness) {
  CraftCanvasBlockModel event = planBlock("event-1", 600, 660);
  event.calendarColorHex = "#CF222E";
  const QImage scheduled = canvasTile(theme, localizer, event, {});
  // The leading bar is the calendar's own colour, opaque.
  EXPECT_EQ(scheduled.pixelColor(1, 30), QColor(0xCF, 0x22, 0x2E));

  CraftCanvasBlockModel moveIn = planBlock("move-in-4", 600, 660, CraftCanvasBlockState::proposedIn);
  moveIn.proposalID = 4;
  moveIn.calendarColorHex = "#1F6FEB";
  CraftBlockTileFlags active;
  active.isActiveProposal = true;
  const QImage shown = canvasTile(theme, localizer, moveIn, active);
  const QImage faint = canvasTile(theme, localizer, moveIn, {});
  // Not under review: the whole tile fades towards the white below it.
  EXPECT_GT(faint.pixelColor(1, 30).lightness(), shown.pixelColor(1, 30).lightness() + 60);
  EXPECT_GT(faint.pixelColor(60, 50).lightness(), shown.pixelColor(60, 50).lightness());

  CraftCanvasBlockModel hold = planBlock("hold-5", 600, 660, CraftCanvasBlockState::unavailable);
  hold.status = "Calendar unavailable";
  const QImage unavailable = canvasTile(theme, localizer, hold, {}, QSize(120, 61));
  const QImage staged = canvasTile(
      theme, localizer, planBlock("hold-6", 600, 660, CraftCanvasBlockState::staged), {}, QSize(120, 61));
  // The strike line crosses an unavailable hold at its middle, edge to edge.
  EXPECT_LT(unavailable.pixelColor(110, 30).lightness() + 20, unavailable.pixelColor(110, 40).lightness());
  EXPECT_NEAR(staged.pixelColor(110, 30).lightness(), staged.pixelColor(110, 40).lightness(), 2);
}

TEST_F(CraftWeekCanvasTest, DotsOfAProposedHoldAreOnePathAtEightPointSteps) {
  QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintCraftDotPattern(painter, QRectF(0, 0, 20, 20), Qt::black);
  }
  int inked = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  }
  EXPECT_GT(qAlpha(image.pixel(6, 5)), 0);
  EXPECT_GT(qAlpha(image.pixel(14, 13)), 0);
  EXPECT_EQ(qAlpha(image.pixel(10, 9)), 0);
  EXPECT_LE(inked, 4 * 4);  // four dots of 1.5 points, each within 2 × 2 pixels
}

struct CanvasPicture {
  const char* name;
  bool busy;
  bool dark;
  int width;
  double scale = 1;
};

TEST_F(CraftWeekCanvasTest, QuietAndBusyWeeksPaintInBothAppearancesAndWidths) {
  const CanvasPicture pictures[] = {
      {"quiet-light-960", false, false, 960},
      {"quiet-dark-1194", false, true, 1194},
      {"busy-light-960", true, false, 960},
      {"busy-dark-960", true, true, 960},
      {"busy-light-1194", true, false, 1194},
      {"busy-dark-1194", true, true, 1194},
      {"busy-light-1194-x1.5", true, false, 1194, 1.5},
      {"busy-dark-1194-x2", true, true, 1194, 2},
  };
  for (const CanvasPicture& picture : pictures) {
    SCOPED_TRACE(picture.name);
    theme.setStoredTheme(picture.dark ? AppearanceTheme::dark : AppearanceTheme::light);
    CraftWeekCanvas canvas(theme, localizer);
    CraftWeekCanvasContent content;
    if (picture.busy) {
      content = busyWeek(std::string_view(picture.name).find("1194") != std::string_view::npos);
    } else {
      CraftReviewSnapshot snapshot = planSnapshot();
      snapshot.events = {planEvent(1, 0, 10, 11), planEvent(2, 2, 14, 15)};
      content = CraftWeekCanvasContent::of(
          buildCraftContentModel(snapshot, CraftFinishState::ready(1), planZone(), localizer));
    }
    canvas.setContent(content);
    const QImage image = grab(canvas, picture.width, picture.scale);
    EXPECT_EQ(image.width(), static_cast<int>(picture.width * picture.scale));
    EXPECT_GE(image.height(), 12 + 54 + 560 + 12);
    // The card's fill differs from the page behind it at its centre.
    const QColor page = theme.color(theme::contentFill);
    EXPECT_NE(image.pixelColor(image.width() / 2, static_cast<int>(40 * picture.scale)), page);
    canvasKeep(image, QStringLiteral("plan-canvas-%1").arg(QLatin1String(picture.name)));
  }
}

// The tracks keep their tiles' layout, shapes and dashes between paints: a
// dropped picture, a width changed and back, and a change of appearance and
// back all paint again the pixels of the first paint.
TEST_F(CraftWeekCanvasTest, RepaintsFromKeptLayoutsMatchTheFirstPaint) {
  struct Case {
    bool dark;
    int width;
    double scale;
  };
  const Case cases[] = {{false, 1194, 1}, {true, 960, 1.5}, {false, 1194, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x" + std::to_string(c.scale));
    theme.setStoredTheme(c.dark ? AppearanceTheme::dark : AppearanceTheme::light);
    CraftWeekCanvas canvas(theme, localizer);
    canvas.setContent(busyWeek());
    const QImage first = grab(canvas, c.width, c.scale);
    canvas.invalidatePictures();
    EXPECT_TRUE(grab(canvas, c.width, c.scale) == first);
    grab(canvas, c.width + 37, c.scale);
    EXPECT_TRUE(grab(canvas, c.width, c.scale) == first);
    theme.setStoredTheme(c.dark ? AppearanceTheme::light : AppearanceTheme::dark);
    grab(canvas, c.width, c.scale);
    theme.setStoredTheme(c.dark ? AppearanceTheme::dark : AppearanceTheme::light);
    EXPECT_TRUE(grab(canvas, c.width, c.scale) == first);
  }
}

}  // namespace
}  // namespace orlune

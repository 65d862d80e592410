#include "ui/history/day/views/history_chronology_rows_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <memory>
#include <set>

#include "base/calendar.h"
#include "base/clock_text.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/history/chronology/history_activity_thread_row_assembly.h"
#include "ui/history/chronology/history_recorded_card_activation.h"
#include "ui/history/day/views/busy_chronology_day.h"
#include "ui/history/day/views/day_page_test_support.h"
#include "ui/history/day/views/history_card_painting.h"
#include "ui/history/day/views/history_card_row_view.h"
#include "ui/history/day/views/history_meeting_card_view.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

using namespace day_page_test;

QString rowsUtcClock(std::int64_t ms) {
  return QString::fromStdString(clockTimeText(ms, Calendar::utc(), "en_US"));
}

struct ChronologyRowsRig {
  explicit ChronologyRowsRig(bool dark = false) {
    dayPageTestApp();
    theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    frame.setAutoFillBackground(true);
    frame.setPalette(theme.palette());
    view = new HistoryChronologyRowsView(theme, &frame);
    view->setActivation(&activation);
    view->setClockText(rowsUtcClock);
  }
  void show(std::vector<HistoryActivityThreadRow> rows, int width) {
    view->setRows(std::move(rows));
    const int height = view->heightForWidth(width);
    frame.resize(width + 40, height + 40);
    view->setGeometry(20, 20, width, height);
    frame.show();
    QCoreApplication::processEvents();
  }
  std::vector<HistoryCardRowView*> cards() const {
    std::vector<HistoryCardRowView*> out;
    for (QWidget* w : view->rowWidgets()) {
      if (auto* c = qobject_cast<HistoryCardRowView*>(w)) out.push_back(c);
    }
    return out;
  }

  QApplication& app = dayPageTestApp();
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  HistoryRecordedCardActivation activation;
  QWidget frame;
  HistoryChronologyRowsView* view = nullptr;
};

TEST(HistoryChronologyRowsViewTest, ABusyDayIsOneWidgetPerRowAndGrabsInBothAppearances) {
  const BusyChronologyDay day;
  const std::vector<HistoryActivityThreadRow> rows = day.rows();
  std::size_t embedded = 0;
  for (const auto& row : rows) {
    if (const auto* m = row.asMeeting()) embedded += m->embeddedRows.size();
  }
  ASSERT_GT(rows.size(), 100u);
  // 1394-pixel window: the page less its side padding and the gutter; the
  // narrowest window leaves the chronology 160 pixels.
  for (const int width : {1394 - 40 - 200, 400 - 40 - 200}) {
    for (const bool dark : {false, true}) {
      ChronologyRowsRig rig(dark);
      rig.show(rows, width);
      EXPECT_EQ(rig.view->rowWidgets().size(), rows.size());
      // The rows, the cards inside meetings, and per list of rows its view
      // and its glass pane.
      std::size_t meetingsWithCards = 0;
      for (const auto& row : rows)
        meetingsWithCards += row.asMeeting() && !row.asMeeting()->embeddedRows.empty();
      EXPECT_GT(meetingsWithCards, 0u);
      EXPECT_EQ(static_cast<std::size_t>(rig.frame.findChildren<QWidget*>().size()),
                rows.size() + embedded + 2 * (1 + meetingsWithCards));
      if (width < 530) {
        EXPECT_EQ(rig.view->wrapScale(), 0);
      }
      // The whole day, and its first screens to look at closely.
      keepDayPageGrab(rig.frame.grab(QRect(0, 0, rig.frame.width(), 1600)).toImage(),
                      QStringLiteral("chronology-busy-top-%1-%2").arg(width).arg(dark ? "dark" : "light"));
      keepDayPageGrab(rig.frame.grab().toImage(),
                      QStringLiteral("chronology-busy-%1-%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

TEST(HistoryChronologyRowsViewTest, ANewDayInAShownWindowComesInBatchesAndEndsAsIfMadeAtOnce) {
  const BusyChronologyDay day;
  const std::vector<HistoryActivityThreadRow> rows = day.rows();
  const int width = 1154;
  ChronologyRowsRig atOnce;
  atOnce.show(rows, width);
  const int height = atOnce.view->heightForWidth(width);

  ChronologyRowsRig batched;
  batched.frame.resize(width + 40, 900);
  batched.view->setGeometry(20, 20, width, 860);
  batched.frame.show();
  QCoreApplication::processEvents();
  batched.view->setRows(rows);
  // The first cards only: the turn that brings the day lays out a few.
  const std::size_t first = batched.view->shownRows();
  EXPECT_GT(first, 0u);
  EXPECT_LT(first, rows.size());
  EXPECT_LT(batched.view->heightForWidth(width), height);
  std::size_t turns = 0;
  while (batched.view->shownRows() < rows.size() && turns < 1000) {
    const std::size_t before = batched.view->shownRows();
    QCoreApplication::processEvents();
    EXPECT_LE(batched.view->shownRows() - before, first) << "one batch per turn";
    ++turns;
  }
  ASSERT_EQ(batched.view->shownRows(), rows.size());
  EXPECT_GT(turns, 1u);

  // Then the same rows, height, picture and keyboard order as made at once.
  ASSERT_EQ(batched.view->heightForWidth(width), height);
  batched.frame.resize(width + 40, height + 40);
  batched.view->setGeometry(20, 20, width, height);
  QCoreApplication::processEvents();
  EXPECT_EQ(batched.frame.grab().toImage(), atOnce.frame.grab().toImage());
  const std::vector<HistoryCardRowView*> cards = batched.cards();
  ASSERT_EQ(cards.size(), atOnce.cards().size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(cards[i]->row(), atOnce.cards()[i]->row()) << i;
    EXPECT_TRUE(cards[i]->isVisible()) << i;
  }
  const std::set<QWidget*> cardSet(cards.begin(), cards.end());
  for (std::size_t i = 1; i < cards.size(); ++i) {
    QWidget* next = cards[i - 1]->nextInFocusChain();
    while (next != nullptr && next != cards[i - 1] && cardSet.count(next) == 0)
      next = next->nextInFocusChain();
    EXPECT_EQ(next, cards[i]) << "Tab walks the cards in row order: " << i;
  }

  // Asking for the rows while batches are still to come completes them.
  ChronologyRowsRig asked;
  asked.frame.resize(width + 40, 900);
  asked.frame.show();
  QCoreApplication::processEvents();
  asked.view->setRows(rows);
  ASSERT_LT(asked.view->shownRows(), rows.size());
  std::string lastCard;
  for (const HistoryActivityThreadRow& row : rows) {
    if (row.asCard()) lastCard = row.id();
  }
  EXPECT_NE(asked.view->cardView(lastCard), nullptr);
  EXPECT_EQ(asked.view->shownRows(), rows.size());
}

TEST(HistoryChronologyRowsViewTest, EveryCardIsFoundByItsRowIdIncludingTheCardsInsideMeetings) {
  const BusyChronologyDay day;
  const std::vector<HistoryActivityThreadRow> rows = day.rows();
  ChronologyRowsRig rig;
  rig.show(rows, 1154);
  std::size_t embedded = 0;
  auto expectFound = [&](const HistoryCardRow& card) {
    HistoryCardRowView* view = rig.view->cardView(card.id());
    ASSERT_NE(view, nullptr) << card.id();
    EXPECT_EQ(view->row(), card);
  };
  for (const HistoryActivityThreadRow& row : rows) {
    if (const auto* card = row.asCard()) expectFound(*card);
    if (const auto* meeting = row.asMeeting()) {
      for (const HistoryCardRow& card : meeting->embeddedRows) expectFound(card);
      embedded += meeting->embeddedRows.size();
      EXPECT_EQ(rig.view->cardView(meeting->id()), nullptr) << "a meeting is no card";
    }
  }
  EXPECT_GT(embedded, 0u);
  for (const std::string missing : {"", "0:0", "7:1000:middle"}) {
    EXPECT_EQ(rig.view->cardView(missing), nullptr) << missing;
  }
}

// A card as it paints, on a transparent picture.
QImage renderedCard(HistoryCardRowView& card) {
  QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// Every kind of card paints its glass fill and hairline: a pixel
// of the card's bottom padding is covered, the room beside the card is not.
TEST(HistoryChronologyRowsViewTest, EveryCardPaintsItsOutline) {
  const BusyChronologyDay day;
  ChronologyRowsRig rig;
  rig.show(day.rows(), 1154);
  std::set<HistoryCardRole> roles;
  for (HistoryCardRowView* card : rig.cards()) {
    if (!roles.insert(card->row().role).second) continue;
    SCOPED_TRACE(card->rowId());
    const QImage image = renderedCard(*card);
    const QRectF frame = card->cardRect();
    EXPECT_GT(qAlpha(image.pixel(static_cast<int>(frame.center().x()), static_cast<int>(frame.bottom()) - 3)),
              128);
    if (frame.left() >= 2) {
      EXPECT_EQ(qAlpha(image.pixel(0, static_cast<int>(frame.center().y()))), 0);
    }
  }
  EXPECT_TRUE(roles.count(HistoryCardRole::head) && roles.count(HistoryCardRole::tail));
}

// A card's hover outline is made when it is first needed, after the card
// has painted without it: every kind of card then shades its padding under
// the pointer, and paints as before once the pointer leaves.
TEST(HistoryChronologyRowsViewTest, EveryCardShadesItsOutlineWhenHoveredAfterItsFirstPaint) {
  const BusyChronologyDay day;
  ChronologyRowsRig rig;
  rig.show(day.rows(), 1154);
  std::set<HistoryCardRole> roles;
  for (HistoryCardRowView* card : rig.cards()) {
    if (!roles.insert(card->row().role).second) continue;
    SCOPED_TRACE(card->rowId());
    auto picture = [card] { return renderedCard(*card); };
    const QRectF frame = card->cardRect();
    const QPoint padding(static_cast<int>(frame.center().x()), static_cast<int>(frame.bottom()) - 3);
    const QImage before = picture();
    const QPointF at(padding);
    QEnterEvent enter(at, at, QPointF(card->mapToGlobal(padding)));
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_NE(picture().pixel(padding), before.pixel(padding));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    EXPECT_EQ(picture(), before);
  }
  EXPECT_TRUE(roles.count(HistoryCardRole::head) && roles.count(HistoryCardRole::tail));
}

// A card asked for its height at other widths (as layouts do) and given
// another row keeps no layout of the old width or the old row: its heights
// and its picture are a fresh card's.
TEST(HistoryChronologyRowsViewTest, ACardAskedAtOtherWidthsPaintsAndMeasuresAsAFreshCard) {
  const BusyChronologyDay day;
  ChronologyRowsRig rig;
  rig.show(day.rows(), 1154);
  std::vector<HistoryCardRow> rows;
  std::set<HistoryCardRole> roles;
  for (HistoryCardRowView* card : rig.cards()) {
    if (roles.insert(card->row().role).second) rows.push_back(card->row());
  }
  ASSERT_GE(rows.size(), 2u);
  auto fresh = [&](const HistoryCardRow& row, int width) {
    auto card = std::make_unique<HistoryCardRowView>(rig.theme);
    card->setClockText(rowsUtcClock);
    card->setRow(row, false, 1);
    card->resize(width, card->heightForWidth(width));
    return card;
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const HistoryCardRow& before = rows[(i + 1) % rows.size()];
    const HistoryCardRow& row = rows[i];
    SCOPED_TRACE(row.id());
    HistoryCardRowView card(rig.theme);
    card.setClockText(rowsUtcClock);
    card.setRow(before, false, 1);
    (void)card.heightForWidth(900);
    (void)card.heightForWidth(420);
    card.setRow(row, false, 1);
    for (int width : {900, 420, 900, 420}) {
      EXPECT_EQ(card.heightForWidth(width), fresh(row, width)->heightForWidth(width)) << width;
    }
    for (int width : {420, 900}) {
      card.resize(width, card.heightForWidth(width));
      (void)card.heightForWidth(width == 420 ? 900 : 420);
      EXPECT_EQ(renderedCard(card), renderedCard(*fresh(row, width))) << width;
    }
  }
}

// A card keeps its picture from one paint to the next; whatever it is
// drawn from changing since its last paint shows in the next one, which is
// then a fresh card's.
TEST(HistoryChronologyRowsViewTest, ACardPaintedBeforeRepaintsWhatChangedSince) {
  const BusyChronologyDay day;
  ChronologyRowsRig rig;
  rig.show(day.rows(), 1154);
  std::vector<HistoryCardRow> rows;
  std::set<HistoryCardRole> roles;
  for (HistoryCardRowView* card : rig.cards()) {
    if (roles.insert(card->row().role).second) rows.push_back(card->row());
  }
  ASSERT_GE(rows.size(), 2u);
  const auto laterClock = [](std::int64_t ms) { return rowsUtcClock(ms + 3'600'000); };
  struct Change {
    const char* name;
    std::function<void(HistoryCardRowView&, const HistoryCardRow& other)> apply;
  };
  const Change changes[] = {
      {"another row",
       [](HistoryCardRowView& card, const HistoryCardRow& other) { card.setRow(other, false, 1); }},
      {"another clock",
       [&](HistoryCardRowView& card, const HistoryCardRow&) { card.setClockText(laterClock); }},
      {"the dark appearance",
       [&](HistoryCardRowView&, const HistoryCardRow&) { rig.theme.setStoredTheme(AppearanceTheme::dark); }},
  };
  for (const Change& change : changes) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(std::string(change.name) + " " + rows[i].id());
      rig.theme.setStoredTheme(AppearanceTheme::light);
      const HistoryCardRow& other = rows[(i + 1) % rows.size()];
      HistoryCardRowView card(rig.theme);
      card.setClockText(rowsUtcClock);
      card.setRow(rows[i], false, 1);
      card.resize(900, 220);
      const QImage before = renderedCard(card);
      EXPECT_EQ(renderedCard(card), before);
      change.apply(card, other);
      const QImage after = renderedCard(card);
      HistoryCardRowView fresh(rig.theme);
      fresh.setClockText(std::string(change.name) == "another clock" ? std::function(laterClock)
                                                                     : std::function(rowsUtcClock));
      fresh.setRow(card.row(), false, 1);
      fresh.resize(card.size());
      EXPECT_NE(after, before);
      EXPECT_EQ(after, renderedCard(fresh));
    }
  }
  rig.theme.setStoredTheme(AppearanceTheme::light);
}

// The row of the rig's last card that shows a whole block (when none
// does, a row of another role).
HistoryCardRow lastWholeCardRow(ChronologyRowsRig& rig) {
  HistoryCardRow row;
  for (HistoryCardRowView* card : rig.cards()) {
    if (card->row().role == HistoryCardRole::whole) row = card->row();
  }
  return row;
}

// Counts the paints a widget gets.
struct PaintCount : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The icon source tells of any picture that arrived (a new app seen, a
// site's favicon fetched): a shown card repaints only when one of its own
// focused-time icons would draw otherwise, and then paints as a fresh card
// given the same source would.
TEST(HistoryChronologyRowsViewTest, AShownCardRepaintsOnlyWhenItsOwnIconsArrive) {
  const BusyChronologyDay day;
  ChronologyRowsRig rig;
  rig.show(day.rows(), 1154);
  HistoryCardRow row = lastWholeCardRow(rig);
  ASSERT_EQ(row.role, HistoryCardRole::whole);
  row.summary.durationMs = 65 * kRowsMinute;
  row.summary.appContributions = {
      {HistoryContribution::Kind::app, "org.editor", "Editor", 40 * kRowsMinute, 0}};
  row.summary.browserContributions = {
      {HistoryContribution::Kind::browser, "example.com", "Example", 20 * kRowsMinute, 0}};
  QPixmap square(32, 32);
  square.fill(Qt::darkCyan);
  struct Case {
    const char* name;
    std::set<std::string> before;  // the keys that have a picture before
    std::set<std::string> after;   // and after the source's change
    bool repaints;
  };
  const Case cases[] = {
      {"another app's picture", {}, {"org.other"}, false},
      {"another site's picture, the app's the same", {"org.editor"}, {"org.editor", "other.org"}, false},
      {"the card's app's picture", {}, {"org.editor"}, true},
      {"the card's site's picture", {}, {"example.com"}, true},
      {"a picture gone", {"example.com"}, {}, true},
  };
  // A card shown in a window of its own, painted, without the focus outline.
  struct Shown {
    QWidget window;
    HistoryCardRowView* card = nullptr;
  };
  const auto show = [&](ItemIconSource& icons) {
    auto shown = std::make_unique<Shown>();
    shown->card = new HistoryCardRowView(rig.theme, &shown->window);
    shown->card->setClockText(rowsUtcClock);
    shown->card->setIcons(&icons);
    shown->card->setRow(row, false, 1);
    shown->card->setGeometry(0, 0, 900, shown->card->heightForWidth(900));
    shown->window.resize(900, shown->card->height());
    shown->window.show();
    QCoreApplication::processEvents();
    shown->card->clearFocus();
    QCoreApplication::processEvents();
    return shown;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::string> pictured = c.before;
    const auto lookup = [&](const std::string& key) { return pictured.count(key) ? square : QPixmap(); };
    ItemIconSource icons(lookup, lookup);
    const auto shown = show(icons);
    const QImage before = renderedCard(*shown->card);
    PaintCount count;
    shown->card->installEventFilter(&count);
    pictured = c.after;
    icons.refresh();
    QCoreApplication::processEvents();
    shown->card->removeEventFilter(&count);
    EXPECT_EQ(count.paints > 0, c.repaints);
    const QImage after = renderedCard(*shown->card);
    EXPECT_EQ(after, renderedCard(*show(icons)->card));
    EXPECT_EQ(after == before, !c.repaints);
  }
}

// A card keeps the picture of what it painted once, as it stands: not
// before its first paint, not twice, and afresh once its row changed.
TEST(HistoryChronologyRowsViewTest, ACardKeepsAPictureOnlyOfWhatItPainted) {
  const BusyChronologyDay day;
  ChronologyRowsRig rig;
  rig.show(day.rows(), 1154);
  HistoryCardRow row = lastWholeCardRow(rig);
  ASSERT_EQ(row.role, HistoryCardRole::whole);
  // The window is shown and active before the card comes: the card takes
  // no focus (its outline would repaint it; the fresh card has none).
  QWidget window;
  window.resize(900, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* card = new HistoryCardRowView(rig.theme, &window);
  card->setClockText(rowsUtcClock);
  card->setRow(row, false, 1);
  card->setGeometry(0, 0, 900, card->heightForWidth(900));
  EXPECT_FALSE(card->keepPicture()) << "not shown";
  card->show();
  EXPECT_FALSE(card->keepPicture()) << "not painted yet";
  window.repaint();
  EXPECT_TRUE(card->keepPicture());
  EXPECT_FALSE(card->keepPicture()) << "kept already";
  row.title += " again";
  card->setRow(row, false, 1);
  EXPECT_FALSE(card->keepPicture()) << "the new row is not painted yet";
  window.repaint();
  EXPECT_TRUE(card->keepPicture());
  const QImage kept = renderedCard(*card);
  QWidget fresh;
  auto* again = new HistoryCardRowView(rig.theme, &fresh);
  again->setClockText(rowsUtcClock);
  again->setRow(row, false, 1);
  again->setGeometry(card->geometry());
  fresh.resize(window.size());
  fresh.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
  again->clearFocus();
  EXPECT_EQ(kept, renderedCard(*again));
}

TEST(HistoryChronologyRowsViewTest, ClickReturnAndTabReachTheActivationInRowOrder) {
  const BusyChronologyDay day;
  std::vector<HistoryActivityThreadRow> rows = day.rows();
  rows.resize(12);
  ChronologyRowsRig rig;
  rig.show(rows, 900);
  const auto cards = rig.cards();
  ASSERT_GE(cards.size(), 3u);

  // A click opens the card under it.
  QTest::mouseClick(cards[0], Qt::LeftButton, {}, cards[0]->cardRect().center().toPoint());
  ASSERT_EQ(rig.activation.openRequests.size(), 1u);
  EXPECT_EQ(rig.activation.openRequests.back(), cards[0]->rowId());

  // Tab walks the cards in row order; Return opens the focused one on key down.
  cards[0]->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.activation.focused, cards[0]->rowId());
  for (std::size_t i = 1; i < cards.size(); ++i) {
    QWidget* next = cards[i - 1]->nextInFocusChain();
    while (next != nullptr && next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
    EXPECT_EQ(next, cards[i]) << i;
  }
  QTest::keyClick(cards[1], Qt::Key_Return);
  EXPECT_EQ(rig.activation.openRequests.back(), cards[1]->rowId());

  struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool editing;
    bool opens;
  };
  for (const KeyCase& c : {KeyCase{Qt::Key_Return, Qt::NoModifier, true, false},
                           KeyCase{Qt::Key_Return, Qt::ShiftModifier, false, false},
                           KeyCase{Qt::Key_Space, Qt::NoModifier, false, false},
                           KeyCase{Qt::Key_Enter, Qt::NoModifier, false, true}}) {
    cards[2]->setEditingInPlace(c.editing);
    const std::size_t before = rig.activation.openRequests.size();
    QTest::keyClick(cards[2], c.key, c.modifiers);
    EXPECT_EQ(rig.activation.openRequests.size(), before + (c.opens ? 1 : 0)) << c.key << " " << c.editing;
  }
  // Key up and repeats never open.
  const std::size_t before = rig.activation.openRequests.size();
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  cards[2]->setEditingInPlace(false);
  QCoreApplication::sendEvent(cards[2], &repeat);
  QTest::keyRelease(cards[2], Qt::Key_Return);
  EXPECT_EQ(rig.activation.openRequests.size(), before);
}

TEST(HistoryChronologyRowsViewTest, CardsAreButtonsNamedAfterTheirStreamAndMeetingsReadAsOne) {
  const BusyChronologyDay day;
  ChronologyRowsRig rig;
  rig.show(day.rows(), 900);
  const auto cards = rig.cards();
  ASSERT_FALSE(cards.empty());
  QAccessibleInterface* card = QAccessible::queryAccessibleInterface(cards[0]);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->role(), QAccessible::Button);
  EXPECT_EQ(card->text(QAccessible::Name).toStdString(), cards[0]->row().title + " stream details");
  ASSERT_NE(card->actionInterface(), nullptr);
  const std::size_t before = rig.activation.openRequests.size();
  card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(rig.activation.openRequests.size(), before + 1);

  HistoryMeetingCardView* meeting = nullptr;
  for (QWidget* w : rig.view->rowWidgets()) {
    if (auto* m = qobject_cast<HistoryMeetingCardView*>(w); m && !meeting) meeting = m;
  }
  ASSERT_NE(meeting, nullptr);
  EXPECT_EQ(meeting->accessibleName().toStdString(),
            "Meeting, Weekly sync 0, " + rowsUtcClock(meeting->row().meeting.start).toStdString() + " to " +
                rowsUtcClock(meeting->row().meeting.end).toStdString() + ", " + meeting->row().summary);
}

TEST(HistoryChronologyRowsViewTest, FocusedTimeFitsOnOneLineOrWrapsAroundItsIcons) {
  dayPageTestApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  HistoryContribution app{HistoryContribution::Kind::app, "org.editor", "Editor", 60'000, 0};
  HistoryContribution site{HistoryContribution::Kind::browser, "example.com", "  ", 60'000, 0};
  const auto evidence = HistoryFocusedTimeEvidence::build(65 * kRowsMinute, {site, site, site, site}, {app});
  const HistoryFocusedTimeLine wide = layHistoryFocusedTimeLine(theme, evidence, 2000);
  EXPECT_FALSE(wide.wrapped);
  EXPECT_EQ(wide.height, 22);
  const HistoryFocusedTimeLine narrow = layHistoryFocusedTimeLine(theme, evidence, 150);
  EXPECT_TRUE(narrow.wrapped);
  EXPECT_GT(narrow.height, 2 * 22);
  // Nothing of the line runs past its two rows of icons and words.
  for (const auto& item : narrow.items) EXPECT_LE(item.lineTop + item.lineHeight, narrow.height);
}

}  // namespace
}  // namespace orlune

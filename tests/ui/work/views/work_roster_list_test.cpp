#include "ui/work/views/work_roster_list.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <cstdlib>

#include "testing/qt_test_application.h"
#include "ui/components/pinned_controls_layout.h"
#include "ui/components/views/control_pill.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/work_roster_card.h"
#include "ui/work/views/work_roster_search_field.h"
#include "ui/work/work_roster_fixtures.h"
#include "ui/work/work_roster_year_snapshot.h"

namespace orlune {
namespace {

using namespace work_testing;

// Keeps a picture where ORLUNE_GRAB_DIR points, for looking at.
void keepGrab(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

std::vector<std::string> shownNames(const WorkRosterList& list) {
  std::vector<std::string> names;
  for (WorkRosterCard* card : list.shownCards()) names.push_back(card->content().stream.name);
  return names;
}

struct WorkRosterListTest : ::testing::Test {
  WorkRosterListTest() {
    testing::qtTestApplication();
    theme.setStoredTheme(AppearanceTheme::light);
  }
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;

  QImage grab(QWidget& widget, QSize size) {
    widget.resize(size);
    widget.show();
    QApplication::processEvents();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(theme.color(theme::contentFill));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  }
};

TEST_F(WorkRosterListTest, SearchRunsAtEveryKeystrokeAndClearingRestoresTheSections) {
  WorkRosterSnapshot snapshot;
  snapshot.roster.active = {stream(1, "Atlas"), stream(2, "Budget")};
  snapshot.roster.dormant = {stream(3, "Old atlas", "dormant")};
  snapshot.facts[1].totalMs = 9;
  snapshot.facts[2].totalMs = 5;
  snapshot.activity[2] = {item(20, "atlas notes", 100)};
  WorkRosterList list(theme, localizer, StreamRosterPeriod::twoWeeks);
  list.resize(900, 1200);
  list.show();
  list.setData(snapshot, StreamRosterPeriod::twoWeeks, true, false);
  EXPECT_EQ(shownNames(list), (std::vector<std::string>{"Atlas", "Budget"}));
  EXPECT_FALSE(list.stoppedDisclosure()->isHidden());
  EXPECT_EQ(list.stoppedDisclosure()->text(), "Stopped (1)");
  EXPECT_EQ(list.stoppedDisclosure()->accessibleName(), "Show 1 stopped projects");

  QLineEdit* field = list.searchField()->field();
  for (const QString& typed : {QStringLiteral("a"), QStringLiteral("at"), QStringLiteral("atl")}) {
    field->setText(typed);
    EXPECT_TRUE(list.model().searching) << typed.toStdString();
  }
  EXPECT_EQ(shownNames(list), (std::vector<std::string>{"Atlas", "Old atlas", "Budget"}));
  EXPECT_TRUE(list.stoppedDisclosure()->isHidden());
  EXPECT_FALSE(list.searchField()->clearButton()->isHidden());

  field->setText(QStringLiteral("   "));
  EXPECT_FALSE(list.model().searching);
  EXPECT_FALSE(list.searchField()->clearButton()->isHidden());  // spaces are characters
  list.searchField()->clearButton()->click();
  EXPECT_EQ(field->text(), QString());
  EXPECT_EQ(shownNames(list), (std::vector<std::string>{"Atlas", "Budget"}));

  list.stoppedDisclosure()->click();
  EXPECT_EQ(shownNames(list), (std::vector<std::string>{"Atlas", "Budget", "Old atlas"}));
  EXPECT_EQ(list.stoppedDisclosure()->accessibleName(), "Hide 1 stopped projects");
}

TEST_F(WorkRosterListTest, APeriodIsReportedOnlyWhenItChanges) {
  WorkRosterList list(theme, localizer, StreamRosterPeriod::month);
  std::vector<StreamRosterPeriod> chosen;
  QObject::connect(&list, &WorkRosterList::periodChosen, [&](StreamRosterPeriod p) { chosen.push_back(p); });
  Q_EMIT list.periodPill()->chosen(2);  // "Last month", in force
  Q_EMIT list.periodPill()->chosen(4);
  EXPECT_EQ(chosen, (std::vector<StreamRosterPeriod>{StreamRosterPeriod::all}));
  list.setData(WorkRosterSnapshot{}, StreamRosterPeriod::thisWeek, false, false);
  EXPECT_EQ(list.periodPill()->currentLabel(), "This week");
  // The pill names itself by its value; what it sets is its description.
  EXPECT_EQ(list.periodPill()->accessibleName(), "This week");
  EXPECT_EQ(list.periodPill()->accessibleDescription(), "Period");
}

TEST_F(WorkRosterListTest, CardsAreOneControlNamedByTheStreamWithTheCalendarAsOneElement) {
  WorkRosterSnapshot snapshot;
  StreamSummary s = stream(1, "<b>Atlas</b>", "active", "Summary");
  snapshot.roster.active = {s};
  snapshot.roster.absorbed[s.anchorKey] = {"anchor-9", "gone-key"};
  snapshot.everyStream["anchor-9"] = stream(9, "Budget");
  StreamCardFacts& facts = snapshot.facts[1];
  facts.totalMs = 3'600'000;
  facts.itemMs = {{1, 1}, {2, 1}};
  facts.appCount = 1;
  facts.allObservationDays = {"2026-09-05", "2026-09-06"};
  facts.observationDays = {"2026-09-06"};
  facts.activities = {{"Coding", 1, 60}, {"Writing", 1, 40}};
  WorkRosterList list(theme, localizer, StreamRosterPeriod::twoWeeks);
  list.setData(snapshot, StreamRosterPeriod::twoWeeks, true, false);
  list.resize(900, 700);
  list.show();
  QApplication::processEvents();

  WorkRosterCard* card = list.card(s.anchorKey);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->content().mergedNames, (std::vector<std::string>{"Budget", "gone-key"}));
  EXPECT_EQ(card->focusPolicy(), Qt::StrongFocus);
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(card);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->role(), QAccessible::Button);
  EXPECT_EQ(element->text(QAccessible::Name), "<b>Atlas</b>");
  EXPECT_EQ(element->text(QAccessible::Description),
            "Summary. Merged with Budget and gone-key. Tracked 1h. Activity: 2 observed items, across 1 app. "
            "You've spent time on this stream during 2 of the last 2 days. Coding 60%, Writing 40%");
  EXPECT_EQ(element->text(QAccessible::Help), "Opens this project's details");
  ASSERT_EQ(element->childCount(), 1);
  QAccessibleInterface* calendar = element->child(0);
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->role(), QAccessible::Graphic);
  EXPECT_EQ(
      calendar->text(QAccessible::Name),
      "You've spent time on this stream during 2 of the last 2 days. 1 of them is in the selected period.");
  EXPECT_EQ(element->indexOfChild(calendar), 0);
  EXPECT_FALSE(calendar->rect().isEmpty());

  int opened = 0;
  QObject::connect(&list, &WorkRosterList::streamOpened, [&](const StreamSummary&) { ++opened; });
  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(card, &ret);
  EXPECT_EQ(opened, 1);
  // An assistive tool's activate opens it too.
  QAccessibleActionInterface* actions = element->actionInterface();
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(opened, 2);
}

TEST_F(WorkRosterListTest, FocusMovingDownScrollsTheNextCardIntoView) {
  WorkRosterList list(theme, localizer, StreamRosterPeriod::twoWeeks);
  list.setData(yearRosterSnapshot(), StreamRosterPeriod::twoWeeks, true, false);
  list.resize(900, 600);
  list.show();
  list.activateWindow();
  QApplication::processEvents();
  const auto cards = list.shownCards();
  ASSERT_GE(cards.size(), 3u);  // the cards in view and half a view below
  cards[0]->setFocus(Qt::TabFocusReason);
  cards[1]->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QScrollArea* scroll = list.scrollArea();
  const QRect next(cards[2]->mapTo(scroll->viewport(), QPoint(0, 0)), cards[2]->size());
  EXPECT_TRUE(scroll->viewport()->rect().contains(next)) << next.y() << " " << scroll->viewport()->height();
  EXPECT_EQ(list.focus(), WorkRosterFocus::stream(cards[1]->anchorKey()));
}

// A year's roster makes only the cards in view; scrolling, Tab and a
// focus request make the others as they come, in the order of the list.
TEST_F(WorkRosterListTest, OnlyTheCardsInViewAreMadeAndTabWalksOnPastThem) {
  WorkRosterList list(theme, localizer, StreamRosterPeriod::twoWeeks);
  list.resize(900, 600);
  list.show();
  list.activateWindow();
  list.setData(yearRosterSnapshot(), StreamRosterPeriod::twoWeeks, true, false);
  QApplication::processEvents();
  const std::vector<StreamSummary>& order = list.model().orderedStreams;
  ASSERT_GT(order.size(), 200u);
  const std::size_t made = list.shownCards().size();
  EXPECT_GT(made, 1u);
  EXPECT_LT(made, 20u);
  EXPECT_EQ(list.shownCards().front()->anchorKey(), order.front().anchorKey);
  EXPECT_EQ(list.card(order.back().anchorKey), nullptr);

  // Tab from card to card, well past the first screen.
  ASSERT_TRUE(list.focusCard(order.front().anchorKey));
  for (std::size_t i = 1; i < 30; ++i) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &tab);
    QApplication::processEvents();
    const auto focus = list.focus();
    ASSERT_TRUE(focus.has_value()) << i;
    EXPECT_EQ(focus->anchorKey, order[i].anchorKey) << i;
  }
  EXPECT_LT(list.shownCards().size(), 20u);
  EXPECT_EQ(list.card(order.front().anchorKey), nullptr);  // scrolled far out of view

  // A focus request scrolls its card in, made.
  ASSERT_TRUE(list.focusCard(order.back().anchorKey));
  WorkRosterCard* last = list.card(order.back().anchorKey);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->hasFocus());
  QScrollArea* scroll = list.scrollArea();
  const QRect place(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
  EXPECT_TRUE(scroll->viewport()->rect().intersects(place));
  EXPECT_FALSE(list.focusCard("no-such-stream"));
}

// Cards far from the view hold an estimated place; as they come near they
// are measured, the cards in view stay where they are on screen, and once
// every card has been near the scroll range is exactly the cards' heights.
TEST_F(WorkRosterListTest, FarCardsAreEstimatedAndMeasuringThemMovesNothingInView) {
  WorkRosterList list(theme, localizer, StreamRosterPeriod::twoWeeks);
  list.resize(900, 600);
  list.show();
  list.setData(yearRosterSnapshot(), StreamRosterPeriod::twoWeeks, true, false);
  QApplication::processEvents();
  const std::vector<StreamSummary>& order = list.model().orderedStreams;
  QScrollArea* scroll = list.scrollArea();
  QScrollBar* bar = scroll->verticalScrollBar();
  const auto placeOf = [&](const std::string& anchorKey) {
    WorkRosterCard* card = list.card(anchorKey);
    return card == nullptr ? -1 : card->mapTo(scroll->viewport(), QPoint(0, 0)).y();
  };

  // A jump to the end stays at the end as the cards there are measured.
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), bar->maximum());
  const QRect end(list.stoppedDisclosure()->mapTo(scroll->viewport(), QPoint(0, 0)),
                  list.stoppedDisclosure()->size());
  EXPECT_TRUE(scroll->viewport()->rect().contains(end)) << end.y() << " " << end.height();
  bar->setValue(0);
  QApplication::processEvents();

  // A jump to the last card leaves the cards between estimated; climbing
  // back up measures them, and the last card moves on screen by exactly
  // the distance scrolled.
  ASSERT_TRUE(list.focusCard(order.back().anchorKey));
  for (int step = 0; step < 4; ++step) {
    const int before = placeOf(order.back().anchorKey);
    ASSERT_GE(before, 0) << step;
    const int value = bar->value();
    bar->setValue(value - 60);
    QApplication::processEvents();
    EXPECT_EQ(placeOf(order.back().anchorKey), before + 60) << step;
  }

  // Down from the top to the end: every card measured, laid out one under
  // the other at its own height, and the range ends with the last card and
  // the stopped disclosure under it.
  bar->setValue(0);
  QApplication::processEvents();
  for (int guard = 0; guard < 10000; ++guard) {
    for (WorkRosterCard* card : list.shownCards()) {
      EXPECT_EQ(card->height(), card->heightForWidth(card->width())) << card->content().stream.name;
    }
    const std::vector<WorkRosterCard*> shown = list.shownCards();
    for (std::size_t i = 1; i < shown.size(); ++i) {
      EXPECT_GE(shown[i]->y(), shown[i - 1]->geometry().bottom() + 1);
    }
    if (bar->value() >= bar->maximum()) break;
    bar->setValue(bar->value() + 250);
    QApplication::processEvents();
  }
  WorkRosterCard* last = list.card(order.back().anchorKey);
  ASSERT_NE(last, nullptr);
  const QRect disclosure = list.stoppedDisclosure()->geometry();
  EXPECT_EQ(disclosure.top() - (last->geometry().bottom() + 1), 24);
  EXPECT_EQ(scroll->widget()->height() - (disclosure.bottom() + 1),
            static_cast<int>(PinnedControlsLayout::kContentBottom));
}

// The header row is the pages' pinned controls row: short controls sit on
// its bottom edge and the first card starts where Insights, You and Settings
// start their content, whatever stands in the row.
TEST_F(WorkRosterListTest, HeaderRowLinesUpWithThePinnedControlsOfTheOtherPages) {
  WorkRosterSnapshot withActive;
  withActive.roster.active = {stream(1, "Atlas"), stream(2, "Budget")};
  WorkRosterSnapshot onlyStopped;
  onlyStopped.roster.dormant = {stream(3, "Old atlas", "dormant")};
  const int rowHeight = static_cast<int>(PinnedControlsLayout::rowHeight(0));
  ASSERT_EQ(rowHeight, 123);
  for (const WorkRosterSnapshot& snapshot : {withActive, onlyStopped, WorkRosterSnapshot{}}) {
    for (const QSize size : {QSize(1194, 938), QSize(770, 700)}) {
      WorkRosterList list(theme, localizer, StreamRosterPeriod::twoWeeks);
      list.resize(size);
      list.show();
      list.setData(snapshot, StreamRosterPeriod::twoWeeks, true, false);
      list.setShowsStopped(true);
      QApplication::processEvents();
      EXPECT_EQ(list.scrollArea()->mapTo(&list, QPoint(0, 0)).y(), rowHeight) << size.width();
      for (QWidget* control :
           {static_cast<QWidget*>(list.searchField()), static_cast<QWidget*>(list.sortPill())}) {
        EXPECT_EQ(control->mapTo(&list, QPoint(0, control->height())).y(),
                  rowHeight - static_cast<int>(PinnedControlsLayout::kControlsBottom));
      }
      const std::vector<WorkRosterCard*> cards = list.shownCards();
      if (!cards.empty()) {
        EXPECT_EQ(cards.front()->mapTo(&list, QPoint(0, 0)).y(), rowHeight)
            << cards.front()->content().stream.name;
      }
    }
  }
}

// The roster of a year, in light and dark, at the main window's default and
// smallest page sizes: the search active with the stopped section open, and
// the loading, failure and empty states.
TEST_F(WorkRosterListTest, Grabs) {
  const WorkRosterSnapshot year = yearRosterSnapshot();
  const std::vector<std::pair<QString, QSize>> sizes = {{QStringLiteral("default"), QSize(1194, 938)},
                                                        {QStringLiteral("minimum"), QSize(770, 700)}};
  for (const AppearanceTheme appearance : {AppearanceTheme::light, AppearanceTheme::dark}) {
    theme.setStoredTheme(appearance);
    const QString scheme =
        appearance == AppearanceTheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    for (const auto& [sizeName, size] : sizes) {
      WorkRosterList roster(theme, localizer, StreamRosterPeriod::twoWeeks);
      roster.setData(year, StreamRosterPeriod::twoWeeks, true, false);
      roster.setShowsStopped(true);
      keepGrab(grab(roster, size), QStringLiteral("roster-%1-%2").arg(scheme, sizeName));
      roster.setQuery(QStringLiteral("atlas review"));
      const QImage searched = grab(roster, size);
      EXPECT_EQ(roster.model().content, WorkRosterContent::results);
      keepGrab(searched, QStringLiteral("roster-search-%1-%2").arg(scheme, sizeName));
      roster.setQuery(QStringLiteral("pull 7"));
      keepGrab(grab(roster, size), QStringLiteral("roster-activity-%1-%2").arg(scheme, sizeName));
      roster.setQuery(QString());
      roster.scrollArea()->verticalScrollBar()->setValue(roster.scrollArea()->verticalScrollBar()->maximum());
      keepGrab(grab(roster, size), QStringLiteral("roster-stopped-%1-%2").arg(scheme, sizeName));
      {
        WorkRosterCard* lastCard = roster.shownCards().back();
        const QRect place(lastCard->mapTo(roster.scrollArea()->viewport(), QPoint(0, 0)), lastCard->size());
        EXPECT_TRUE(roster.scrollArea()->viewport()->rect().intersects(place))
            << place.y() << " h " << place.height() << " content " << roster.scrollArea()->widget()->height()
            << " value " << roster.scrollArea()->verticalScrollBar()->value() << " visible "
            << lastCard->isVisible() << " hfw "
            << roster.scrollArea()->widget()->heightForWidth(roster.scrollArea()->viewport()->width())
            << " bottom " << lastCard->geometry().bottom() << " min "
            << roster.scrollArea()->widget()->minimumSizeHint().height() << " vp "
            << roster.scrollArea()->viewport()->width() << " w " << roster.scrollArea()->widget()->width();
      }

      struct State {
        QString name;
        bool hasLoaded, loadFailed;
        StreamRosterPeriod period;
      };
      for (const State& state :
           {State{QStringLiteral("loading"), false, false, StreamRosterPeriod::threeMonths},
            State{QStringLiteral("failure"), false, true, StreamRosterPeriod::all},
            State{QStringLiteral("empty"), true, false, StreamRosterPeriod::month},
            State{QStringLiteral("empty-all"), true, false, StreamRosterPeriod::all}}) {
        WorkRosterList list(theme, localizer, state.period);
        list.setData(WorkRosterSnapshot{}, state.period, state.hasLoaded, state.loadFailed);
        keepGrab(grab(list, size), QStringLiteral("roster-%1-%2-%3").arg(state.name, scheme, sizeName));
      }
      WorkRosterList nothing(theme, localizer, StreamRosterPeriod::twoWeeks);
      nothing.setData(year, StreamRosterPeriod::twoWeeks, true, false);
      nothing.setQuery(QStringLiteral("<i>nothing</i> here"));
      keepGrab(grab(nothing, size), QStringLiteral("roster-nomatch-%1-%2").arg(scheme, sizeName));
      EXPECT_EQ(nothing.model().content, WorkRosterContent::noMatch);
    }
  }
}

}  // namespace
}  // namespace orlune

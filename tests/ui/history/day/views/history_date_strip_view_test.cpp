#include "ui/history/day/views/history_date_strip_view.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "day_page_test_support.h"
#include "testing/contrast_check.h"
#include "ui/history/day/history_week_tabs.h"
#include "ui/history/day/views/history_thread_annotation_view.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {
namespace {

using day_page_test::dayPageTestApp;

struct DateStripRig {
  DateStripRig() {
    strip.resize(900, strip.sizeHint().height());
    strip.setStrip(historyDateTabs("2024-03-05", "2024-03-06", std::string("2024-03-04")), "2024-03-05",
                   previousWeekStep("2024-03-05", std::string("2024-03-04")),
                   nextWeekStep("2024-03-05", "2024-03-06", std::string("2024-03-04")));
  }
  QApplication& app = dayPageTestApp();
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  HistoryDateStripView strip{theme};
};

TEST(HistoryDateStripViewTest, CellsFollowTheWeekSelectionAndRecordingBounds) {
  DateStripRig rig;
  const auto& cells = rig.strip.cells();
  ASSERT_EQ(cells.size(), 7u);
  // Mon 4 is the first recorded day, Tue 5 on screen, Wed 6 today.
  const std::vector<std::pair<std::string, bool>> expected = {
      {"2024-03-04", true},  {"2024-03-05", true},  {"2024-03-06", true}, {"2024-03-07", false},
      {"2024-03-08", false}, {"2024-03-09", false}, {"2024-03-10", false}};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i]->tab().day, expected[i].first);
    EXPECT_EQ(cells[i]->isEnabled(), expected[i].second) << expected[i].first;
    EXPECT_EQ(cells[i]->isChecked(), i == 1) << expected[i].first;
  }
  EXPECT_EQ(cells[1]->accessibleName(), "Tuesday, 5");
  EXPECT_FALSE(rig.strip.previousButton()->isVisibleTo(&rig.strip));  // nothing recorded the week before
  EXPECT_FALSE(rig.strip.nextButton()->isVisibleTo(&rig.strip));      // the next week is all future

  QSignalSpy chosen(&rig.strip, &HistoryDateStripView::daySelected);
  cells[2]->click();
  cells[4]->click();  // a future day is inert
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toString(), "2024-03-06");
}

TEST(HistoryDateStripViewTest, AMissingWeekStepKeepsTheCellsWhereTheyAre) {
  DateStripRig rig;
  std::vector<QPoint> without;
  for (const auto* cell : rig.strip.cells()) without.push_back(cell->pos());
  rig.strip.setStrip(historyDateTabs("2024-03-12", "2024-03-20", std::string("2024-03-01")), "2024-03-12",
                     previousWeekStep("2024-03-12", std::string("2024-03-01")),
                     nextWeekStep("2024-03-12", "2024-03-20", std::string("2024-03-01")));
  ASSERT_TRUE(rig.strip.previousButton()->isVisibleTo(&rig.strip));
  ASSERT_TRUE(rig.strip.nextButton()->isVisibleTo(&rig.strip));
  for (std::size_t i = 0; i < without.size(); ++i) EXPECT_EQ(rig.strip.cells()[i]->pos(), without[i]);
  EXPECT_EQ(rig.strip.previousButton()->accessibleName(), "Previous week, Mar 4 - 10");
  EXPECT_EQ(rig.strip.nextButton()->accessibleName(), "Next week, Mar 18 - 24");
  EXPECT_EQ(rig.strip.previousButton()->x(), 20);
  EXPECT_EQ(rig.strip.nextButton()->geometry().right() + 1, rig.strip.width() - 20);
}

TEST(HistoryDateStripViewTest, SpaceAndReturnFollowThePageKeyRule) {
  DateStripRig rig;
  rig.strip.setStrip(historyDateTabs("2024-03-12", "2024-03-20", std::string("2024-03-01")), "2024-03-12",
                     previousWeekStep("2024-03-12", std::string("2024-03-01")),
                     nextWeekStep("2024-03-12", "2024-03-20", std::string("2024-03-01")));
  struct Press {
    const char* name;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    bool accepted;  // swallowed by the button
    int activations;
  };
  const std::vector<Press> presses = {
      {"Return down", QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, false, true, 1},
      {"Return repeat", QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, true, true, 0},
      {"Return up", QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, false, true, 0},
      {"keypad Enter down", QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, false, true, 1},
      {"Space down", QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, false, true, 0},
      {"Space up", QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, false, true, 0},
      {"Ctrl+Return", QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier, false, false, 0},
      {"Shift+Space", QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier, false, false, 0},
      {"Alt+Return up", QEvent::KeyRelease, Qt::Key_Return, Qt::AltModifier, false, false, 0},
  };
  for (QAbstractButton* button :
       std::vector<QAbstractButton*>{rig.strip.nextButton(), rig.strip.cells()[3]}) {
    for (const Press& press : presses) {
      int activations = 0;
      const auto connection = QObject::connect(button, &QAbstractButton::clicked, [&] { ++activations; });
      QKeyEvent event(press.type, press.key, press.modifiers, QString(), press.autoRepeat);
      event.setAccepted(false);
      QCoreApplication::sendEvent(button, &event);
      QObject::disconnect(connection);
      EXPECT_EQ(event.isAccepted(), press.accepted) << press.name;
      EXPECT_EQ(activations, press.activations) << press.name;
    }
  }
}

TEST(HistoryDateStripViewTest, HoverBrightensAWeekStepAndAMalformedDayDrawsNoCells) {
  DateStripRig rig;
  rig.strip.setStrip(historyDateTabs("2024-03-12", "2024-03-20", std::string("2024-03-01")), "2024-03-12",
                     previousWeekStep("2024-03-12", std::string("2024-03-01")), std::nullopt);
  HistoryWeekStepButton* back = rig.strip.previousButton();
  QEnterEvent enter(QPointF(5, 40), QPointF(5, 40), QPointF(5, 40));
  QCoreApplication::sendEvent(back, &enter);
  EXPECT_TRUE(back->isHovered());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(back, &leave);
  EXPECT_FALSE(back->isHovered());

  rig.strip.setStrip(historyDateTabs("yesterday", "2024-03-20", std::nullopt), "yesterday",
                     previousWeekStep("yesterday", std::nullopt),
                     nextWeekStep("yesterday", "2024-03-20", std::nullopt));
  for (const auto* cell : rig.strip.cells()) EXPECT_FALSE(cell->isVisibleTo(&rig.strip));
  EXPECT_FALSE(rig.strip.previousButton()->isVisibleTo(&rig.strip));
  EXPECT_FALSE(rig.strip.nextButton()->isVisibleTo(&rig.strip));
}

// The week steps at rest and the thread's notes (idle, screen locked) read
// at 4.5:1 on the page in both appearances, with and without increased
// contrast, measured on their grabbed pictures.
TEST(HistoryDateStripViewTest, WeekStepsAndThreadNotesReadOnThePage) {
  for (const bool dark : {false, true}) {
    for (const bool increased : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "dark " << dark << " increased " << increased);
      DateStripRig rig;
      rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
      DesktopAppearance desktop;
      desktop.increasedContrast = increased;
      rig.theme.setDesktopAppearance(desktop);
      QWidget host;
      host.setAutoFillBackground(true);
      QPalette palette = host.palette();
      palette.setColor(QPalette::Window, rig.theme.color(theme::contentFill));
      host.setPalette(palette);
      auto* column = new QVBoxLayout(&host);
      auto* strip = new HistoryDateStripView(rig.theme, &host);
      column->addWidget(strip);
      auto* note = new HistoryThreadAnnotationView(rig.theme, &host);
      note->setNote(QStringLiteral("Idle \xC2\xB7 8m\nScreen locked \xC2\xB7 32m"),
                    QStringLiteral("Idle, 8 minutes. Screen locked, 32 minutes"));
      column->addWidget(note);
      strip->setStrip(historyDateTabs("2024-03-12", "2024-03-20", std::string("2024-03-01")), "2024-03-12",
                      previousWeekStep("2024-03-12", std::string("2024-03-01")),
                      nextWeekStep("2024-03-12", "2024-03-20", std::string("2024-03-01")));
      host.resize(900, 300);
      host.show();
      QCoreApplication::processEvents();
      const QImage image = host.grab().toImage();
      std::vector<const QWidget*> texts{note};
      for (const QWidget* step :
           {static_cast<QWidget*>(strip->previousButton()), static_cast<QWidget*>(strip->nextButton())}) {
        if (step->isVisibleTo(&host)) texts.push_back(step);
      }
      ASSERT_GE(texts.size(), 2u);
      for (const QWidget* text : texts) {
        const auto measured =
            testing::measuredContrast(image, testing::grabRectOf(host, *text, image.devicePixelRatio()));
        EXPECT_GT(measured.inkPixels, 0) << text->accessibleName().toStdString();
        EXPECT_GE(measured.ratio, 4.5) << text->accessibleName().toStdString() << ": "
                                       << testing::describeContrast(measured).toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace orlune

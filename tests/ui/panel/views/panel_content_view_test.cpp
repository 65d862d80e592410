#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>

#include "panel_test_support.h"
#include "testing/contrast_check.h"
#include "ui/panel/views/panel_header_view.h"
#include "ui/panel/views/panel_line_button.h"
#include "ui/panel/views/panel_narration_card.h"
#include "ui/panel/views/panel_today_sections.h"
#include "ui/panel/views/panel_view.h"
#include "ui/theme/typography.h"

namespace orlune {
namespace {

using namespace panel_test;

struct PanelContentRig {
  QApplication& app = testing::qtTestApplication();
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  std::vector<std::string> opened;
  TodayPanelActions actions{
      [this] { opened.push_back("today"); },
      [this] { opened.push_back("insights"); },
      [this] { opened.push_back("history"); },
      [this] { opened.push_back("settings"); },
      [this](const std::string& key) { opened.push_back("stream " + key); },
      [this](std::int64_t id) { opened.push_back("thing " + std::to_string(id)); },
      [this](const TodayPickBackUp& item) { opened.push_back("pick " + item.title); },
      [this] { opened.push_back("calendar settings"); },
      [this] { opened.push_back("system calendar settings"); },
      [this] { opened.push_back("resume"); },
  };
  PanelContentView view{theme, actions};

  TodayPanelPresentation present(TodayPanelPresentation::Inputs inputs) {
    TodayPanelNarrationMemory memory;
    auto p = TodayPanelPresentation::build(inputs, memory);
    view.setPresentation(p);
    return p;
  }
};

TEST(PanelContentViewTest, GrabsAcrossAppearancesSkiesAndStates) {
  PanelContentRig rig;
  struct Case {
    const char* name;
    int hour;
    bool dark;
    bool contrast;
    bool paused;
    bool work;
    TodayPanelSky sky;
  };
  const Case cases[] = {
      {"panel-morning-light", 10, false, false, false, true, TodayPanelSky::morning},
      {"panel-midday-dark", 14, true, false, false, true, TodayPanelSky::midday},
      {"panel-night-light-contrast", 20, false, true, false, true, TodayPanelSky::night},
      {"panel-midday-dark-contrast", 15, true, true, false, true, TodayPanelSky::midday},
      {"panel-paused-light", 11, false, false, true, true, TodayPanelSky::morning},
      {"panel-no-work-dark", 8, true, false, false, false, TodayPanelSky::morning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setPanelTestAppearance(rig.theme, c.dark, c.contrast);
    auto inputs = panelTestDay(kPanelTestMonday + c.hour * kPanelTestHour, c.work);
    inputs.recordingPaused = c.paused;
    if (c.name == std::string("panel-night-light-contrast"))
      inputs.rest = TodayRestOfDay::unavailable(TodayCalendarUnavailable::calendarOff);
    auto p = rig.present(inputs);
    ASSERT_NE(rig.view.header(), nullptr);
    EXPECT_EQ(rig.view.header()->sky(), c.sky);
    EXPECT_EQ(rig.view.width(), 390);
    EXPECT_GE(rig.view.header()->height(), 180);
    EXPECT_EQ(rig.view.header()->pausedCard() != nullptr, c.paused);
    EXPECT_EQ(rig.view.header()->narrationCard() != nullptr, !c.paused);
    EXPECT_EQ(rig.view.todaysWork() != nullptr, c.work);
    const QImage image = rig.view.grab().toImage();
    EXPECT_EQ(image.width(), 390 * static_cast<int>(image.devicePixelRatio()));
    keepPanelGrab(image, c.name);
  }
}

// The colour most pixels of one row of a picture have between two columns:
// the sky behind a line of text.
QColor panelSkyOfRow(const QImage& image, int y, int left, int right) {
  std::map<QRgb, int> counts;
  for (int x = left; x <= right; ++x) ++counts[image.pixel(x, y)];
  return QColor::fromRgb(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                         })->first);
}

// In the dark appearance every sky is a dark one, and in the light one the
// bright morning and daylight skies are deepened behind the texts: the white
// date and the figures under it (white at 84 %) read at 4.5:1 or more on the
// sky behind every row of them, at each hour's sky.
TEST(PanelContentViewTest, SkiesKeepTheHeaderTextsReadableInLightAndDark) {
  for (const bool dark : {true, false}) {
    PanelContentRig rig;
    setPanelTestAppearance(rig.theme, dark, false);
    for (const int hour : {6, 10, 12, 14, 17, 20}) {
      SCOPED_TRACE(::testing::Message() << (dark ? "dark " : "light ") << hour);
      rig.present(panelTestDay(kPanelTestMonday + hour * kPanelTestHour));
      ASSERT_NE(rig.view.header(), nullptr);
      const QImage image = rig.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
      const double ratio = image.devicePixelRatio();
      const QRect title = testing::grabRectOf(rig.view, *rig.view.header()->title(), ratio);
      const double dateHeight = QFontMetricsF(rig.theme.font(typography::displayEditorial).font).height();
      const int figuresTop = title.top() + static_cast<int>(std::ceil((dateHeight + 2) * ratio));
      const int figuresBottom = std::min(title.bottom(), figuresTop + static_cast<int>(16 * ratio) - 1);
      const QColor white(Qt::white);
      const QColor figures(255, 255, 255, static_cast<int>(0.84 * 255));
      double least = 21;
      std::string where;
      for (int y = title.top(); y <= figuresBottom; ++y) {
        const QColor sky = panelSkyOfRow(image, y, title.left(), title.right());
        const bool figureRow = y >= figuresTop;
        QColor ink = white;
        if (figureRow) {
          const double a = figures.alphaF();
          ink = QColor::fromRgbF(static_cast<float>(a + sky.redF() * (1 - a)),
                                 static_cast<float>(a + sky.greenF() * (1 - a)),
                                 static_cast<float>(a + sky.blueF() * (1 - a)));
        }
        if (const double ratio = testing::contrastRatio(ink, sky); ratio < least) {
          least = ratio;
          where = (figureRow ? "figures on " : "date on ") + sky.name().toStdString();
        }
      }
      keepPanelGrab(image, QStringLiteral("panel-%1-sky-%2").arg(dark ? "dark" : "light").arg(hour));
      EXPECT_GE(least, 4.5) << where;
    }
  }
}

TEST(PanelContentViewTest, ControlsRouteToTheirActions) {
  PanelContentRig rig;
  setPanelTestAppearance(rig.theme, false, false);
  auto inputs = panelTestDay(kPanelTestMonday + 14 * kPanelTestHour);
  inputs.rest = TodayRestOfDay::unavailable(TodayCalendarUnavailable::revoked);
  TodayPanelNarrationMemory memory;
  auto p = TodayPanelPresentation::build(inputs, memory);
  TodayPickBackUp item;
  item.title = "Quarterly planning doc";
  item.resource = {DaySnapshot::ResourceRef::Kind::url, "https://docs.example/q"};
  item.focusMs = 30 * kPanelTestMinute;
  item.interruption = TodayPickBackUp::Interruption::idle(12 * kPanelTestMinute);
  p.model.pickBackUp = item;
  rig.view.setPresentation(p);

  const auto* work = rig.view.todaysWork();
  ASSERT_NE(work, nullptr);
  ASSERT_FALSE(work->rowButtons().empty());
  const auto rows = p.rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(work->rowButtons()[i]->accessibleName().toStdString(), rows[i].accessibilityLabel);
    EXPECT_GE(work->rowButtons()[i]->sizeHint().height(), 44);
  }
  rig.opened.clear();
  work->rowButtons()[0]->click();
  EXPECT_EQ(rig.opened, std::vector<std::string>{"stream repo:payments"});
  rig.opened.clear();
  ASSERT_NE(rig.view.pickBackUp(), nullptr);
  EXPECT_EQ(rig.view.pickBackUp()->line()->content().leadingIcon, IconGlyph::globe);
  EXPECT_EQ(rig.view.pickBackUp()->line()->accessibleName().toStdString(),
            "Quarterly planning doc, 30m of focus, cut off by a 12m break");
  rig.view.pickBackUp()->line()->click();
  ASSERT_NE(rig.view.restStrip()->connectButton(), nullptr);
  rig.view.restStrip()->connectButton()->click();
  rig.view.restStrip()->weekLink()->click();
  rig.view.settingsButton()->click();
  rig.view.detailsButton()->click();
  rig.view.header()->title()->click();
  // Calendars that cannot be read are chosen in Settings, as Calendar off.
  EXPECT_EQ(rig.opened, (std::vector<std::string>{"pick Quarterly planning doc", "calendar settings",
                                                  "insights", "settings", "history", "today"}));
  EXPECT_EQ(rig.view.restStrip()->weekLink()->accessibleName(),
            QStringLiteral("This week so far, Open weekly view"));
  EXPECT_EQ(panelPickBackUpIcon(DaySnapshot::ResourceRef::Kind::app), IconGlyph::arrowUpRight);
  EXPECT_EQ(panelPickBackUpIcon(DaySnapshot::ResourceRef::Kind::pullRequest), IconGlyph::fileText);

  // Checking has no Connect button.
  inputs.rest.reset();
  rig.present(inputs);
  EXPECT_EQ(rig.view.restStrip()->connectButton(), nullptr);
}

TEST(PanelContentViewTest, NarrationLinksTakeTabAndReturnAndOfferActions) {
  PanelContentRig rig;
  setPanelTestAppearance(rig.theme, false, false);
  rig.present(panelTestDay(kPanelTestMonday + 14 * kPanelTestHour));
  PanelNarrationCard card(rig.theme);
  std::vector<TodayPanelDestination> opened;
  using Span = TodayNarrationText::Span;
  const std::map<std::int64_t, TodayPanelStreamInfo> streams{{7, {"Payments API", "repo:payments", false}}};
  card.setNarration({{Span::literal("Deep work on "), Span::stream(7, "Payments API"), Span::literal(" and "),
                      Span::item(42, "the rollout plan"), Span::literal(". Then reviews.")}},
                    streams, [&](const TodayPanelDestination& d) { opened.push_back(d); });
  card.resize(354, card.heightForWidth(354));
  card.show();
  card.setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(card.focusedLink(), 0);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&card, &enter);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(&card, &tab);
  EXPECT_EQ(card.focusedLink(), 1);
  QApplication::sendEvent(&card, &enter);
  EXPECT_EQ(opened, (std::vector<TodayPanelDestination>{TodayPanelDestination::stream("repo:payments"),
                                                        TodayPanelDestination::thing(42)}));

  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&card);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->text(QAccessible::Name),
            QStringLiteral("Deep work on Payments API and the rollout plan. Then reviews."));
  EXPECT_EQ(element->childCount(), 0);
  auto* actions = element->actionInterface();
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(actions->actionNames(),
            (QStringList{QStringLiteral("Open Payments API"), QStringLiteral("Open the rollout plan")}));
  opened.clear();
  actions->doAction(QStringLiteral("Open the rollout plan"));
  EXPECT_EQ(opened, std::vector<TodayPanelDestination>{TodayPanelDestination::thing(42)});
  card.hide();
}

TEST(PanelContentViewTest, NarrationCardShowsAtMostFourLines) {
  PanelContentRig rig;
  PanelNarrationCard card(rig.theme);
  std::string longText;
  for (int i = 0; i < 80; ++i) longText += "word ";
  card.setNarration({{TodayNarrationText::Span::literal(longText)}}, {}, {});
  const int lineHeight = 19;
  EXPECT_EQ(card.heightForWidth(390 - 36), 4 * lineHeight + 2 * PanelNarrationCard::kInsetY);
  card.resize(354, card.heightForWidth(354));
  EXPECT_LT(card.shownWordCount(), 80u);
  EXPECT_GT(card.shownWordCount(), 8u);
  card.setNarration({}, {}, {});
  EXPECT_EQ(card.heightForWidth(354), lineHeight + 2 * PanelNarrationCard::kInsetY);
}

}  // namespace
}  // namespace orlune

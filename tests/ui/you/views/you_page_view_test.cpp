#include "ui/you/views/you_page_view.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <map>
#include <utility>

#include "ui/you/preview/you_preview_data.h"
#include "ui/you/views/you_content_view.h"
#include "ui/you/views/you_summary_card_view.h"
#include "ui/you/views/you_text_block.h"
#include "you_view_test_support.h"

namespace orlune {
namespace {

using namespace you_test;

struct Rig {
  Rig(bool dark = false, double textScale = 1.0) : theme(qtTheme) {
    setYouTestAppearance(theme, dark, textScale);
    store.onChange = [this] { page.storeChanged(); };
  }
  QApplication& app = testing::qtTestApplication();
  QtTheme qtTheme;
  LiveTheme theme;
  Localizer localizer;
  FakeYouStore store;
  YouPageView page{theme, localizer, store};
};

YouLoadState ready() { return {YouLoadState::Ready{YouPreviewData::snapshot()}}; }

QImage settledGrab(QWidget& widget) {
  QApplication::processEvents();
  return widget.grab().toImage();
}

TEST(YouPageView, LoadsShowsContentAndCountsOneView) {
  Rig rig;
  rig.page.resize(1194, 938);
  rig.page.show();
  ASSERT_NE(rig.page.stateWidget(), nullptr);
  EXPECT_EQ(rig.page.stateWidget()->objectName(), "youLoading");
  EXPECT_EQ(rig.store.starts, 1);
  EXPECT_EQ(rig.store.boundary, "2026-09-06");
  keepYouGrab(settledGrab(rig.page), "you-loading-light");
  rig.store.deliver(ready());
  ASSERT_NE(rig.page.content(), nullptr);
  EXPECT_EQ(rig.store.events.size(), 1u);
  rig.store.deliver(ready());
  EXPECT_EQ(rig.store.events.size(), 1u);
  rig.page.hide();
  EXPECT_FALSE(rig.store.observing);
  rig.page.show();  // back: the content at once, one more view
  EXPECT_NE(rig.page.content(), nullptr);
  EXPECT_EQ(rig.store.events.size(), 2u);
  rig.store.deliver(ready());
  EXPECT_EQ(rig.store.events.size(), 2u);
}

TEST(YouPageView, FailureOffersRetry) {
  for (const bool dark : {false, true}) {
    Rig rig(dark);
    rig.page.resize(1194, 938);
    rig.page.show();
    rig.store.deliver({YouLoadState::InitialFailure{}});
    ASSERT_NE(rig.page.retryButton(), nullptr);
    EXPECT_EQ(rig.page.retryButton()->text(), "Retry");
    EXPECT_GE(rig.page.retryButton()->minimumHeight(), 28);
    keepYouGrab(settledGrab(rig.page), dark ? "you-failure-dark" : "you-failure-light");
    const auto tree = accessibleTree(&rig.page);
    const bool titled = std::any_of(tree.begin(), tree.end(), [](const auto& node) {
      return node.role == QAccessible::Heading && node.name == "Your work profile could not be loaded";
    });
    EXPECT_TRUE(titled);
    rig.page.retryButton()->setFocus();
    QTest::keyClick(rig.page.retryButton(), Qt::Key_Space);
    EXPECT_EQ(rig.store.starts, 2);
    EXPECT_EQ(rig.page.stateWidget()->objectName(), "youLoading");
    rig.store.deliver(ready());
    EXPECT_NE(rig.page.content(), nullptr);
    EXPECT_EQ(rig.store.events.size(), 1u);
  }
}

TEST(YouPageView, ArrangesByWidthAndTextScaleAndGrabs) {
  struct Case {
    const char* name;
    int width;
    int height;
    bool dark;
    double textScale;
    YouPageArrangement expected;
  };
  using A = YouPageArrangement;
  const Case cases[] = {
      {"you-default-light", 1194, 938, false, 1.0, A::twoColumns},
      {"you-default-dark", 1194, 938, true, 1.0, A::twoColumns},
      {"you-minimum-light", 770, 700, false, 1.0, A::stacked},
      {"you-minimum-dark", 770, 700, true, 1.0, A::stacked},
      {"you-large-text-light", 1194, 938, false, 1.4, A::stacked},
      {"you-large-text-dark", 1194, 938, true, 1.4, A::stacked},
  };
  for (const auto& c : cases) {
    Rig rig(c.dark, c.textScale);
    rig.store.state = ready();
    rig.page.resize(c.width, c.height);
    rig.page.show();
    ASSERT_NE(rig.page.content(), nullptr) << c.name;
    const QImage visible = settledGrab(rig.page);
    EXPECT_EQ(rig.page.content()->arrangement(), c.expected) << c.name;
    keepYouGrab(visible, c.name);
    keepYouGrab(settledGrab(*rig.page.content()), QString::fromLatin1(c.name) + "-full");
    // Nothing is cut: the content is as tall as it needs at its width.
    auto* content = rig.page.content();
    EXPECT_EQ(content->height(), content->heightForWidth(content->width())) << c.name;
    EXPECT_LE(content->synthesis()->geometry().right(), content->width()) << c.name;
    if (c.expected == A::stacked) {
      EXPECT_LT(content->summaryCard()->y(), content->synthesis()->y()) << c.name;
    } else {
      EXPECT_EQ(content->summaryCard()->width(), 260) << c.name;
      EXPECT_GT(content->summaryCard()->x(), content->synthesis()->geometry().right()) << c.name;
    }
  }
}

// The summary card keeps its blocks' paragraph heights for the paint after
// their layout; a change of text scale at the same width lays them out
// anew: the card then looks exactly like one made at the new scale.
TEST(YouPageView, TheSummaryCardFollowsTheTextScale) {
  const YouProfileSnapshot snapshot = YouPreviewData::snapshot();
  const auto grabCard = [](YouContentView& content) {
    content.resize(1194, content.heightForWidth(1194));
    content.show();
    return settledGrab(*content.summaryCard());
  };
  Rig changed;
  YouContentView content(changed.theme, changed.localizer, snapshot);
  const QImage before = grabCard(content);
  setYouTestAppearance(changed.theme, false, 1.6);
  const QImage after = grabCard(content);
  Rig made(false, 1.6);
  YouContentView fresh(made.theme, made.localizer, snapshot);
  const QImage reference = grabCard(fresh);
  EXPECT_NE(before.size(), reference.size());
  EXPECT_EQ(after, reference);
}

TEST(YouPageView, ScreenReadersHearTheArticle) {
  Rig rig;
  rig.store.state = ready();
  rig.page.resize(1194, 938);
  rig.page.show();
  QApplication::processEvents();
  const auto tree = accessibleTree(&rig.page);
  auto has = [&](QAccessible::Role role, const QString& name) {
    return std::any_of(tree.begin(), tree.end(), [&](const auto& node) {
      return node.role == role && node.name == name && !node.invisible;
    });
  };
  const auto& sample = YouPreviewData::snapshot();
  EXPECT_TRUE(has(QAccessible::StaticText, "Profile synthesis. " + QString::fromStdString(sample.synthesis)));
  EXPECT_TRUE(has(QAccessible::Heading, "Overview"));
  EXPECT_TRUE(has(QAccessible::Heading, "Profile summary"));
  for (const auto& section : sample.sections)
    EXPECT_TRUE(has(QAccessible::Heading, QString::fromStdString(section.title)));
  EXPECT_TRUE(has(QAccessible::Heading, "Patterns"));  // spoken as written, shown in capitals
  EXPECT_TRUE(has(QAccessible::Heading, "In the past 9 weeks:"));
  EXPECT_TRUE(
      has(QAccessible::Chart, QString::fromStdString(YouPreviewData::dayStartTrend().accessibilityLabel)));
  EXPECT_TRUE(
      has(QAccessible::Chart, QString::fromStdString(YouPreviewData::meetingWeekStrip().accessibilityLabel)));
  EXPECT_TRUE(
      has(QAccessible::Chart, QString::fromStdString(YouPreviewData::planVsRecord().accessibilityLabel)));
  // A marked line speaks its places in words; the icons are not elements.
  EXPECT_TRUE(
      has(QAccessible::StaticText,
          "You tend to go from Claude in the app and in the terminal to Codex in the terminal to GitHub on "
          "the web and back."));
  EXPECT_TRUE(
      has(QAccessible::StaticText,
          "Recurring patterns evaluated. 9 weeks of observed history. A claim is marked Recurring once it "
          "has held across independent weeks; the rest describe the last two weeks."));
  EXPECT_TRUE(has(QAccessible::StaticText,
                  "Last two weeks. " + QString::fromStdString(sample.sections[1].variant->text)));
  EXPECT_FALSE(has(QAccessible::StaticText, "LAST TWO WEEKS"));
}

// As a screen reader walks the page: every element that takes focus has a
// name, in every state of the page; Tab goes round the page through named
// stops only, reaching every claim's evidence control once.
TEST(YouPageView, EveryFocusableElementIsNamed) {
  Rig rig;
  rig.page.resize(1194, 938);
  rig.page.show();
  QApplication::setActiveWindow(&rig.page);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.page));
  const std::pair<const char*, YouLoadState> states[] = {
      {"loading", YouLoadState{YouLoadState::Loading{}}},
      {"failure", YouLoadState{YouLoadState::InitialFailure{}}},
      {"ready", ready()},
  };
  for (const auto& [name, state] : states) {
    rig.store.deliver(state);
    QApplication::processEvents();
    const auto unnamed = unnamedFocusable(&rig.page);
    EXPECT_TRUE(unnamed.empty()) << name << ": " << ::testing::PrintToString(unnamed);
  }
  ASSERT_NE(rig.page.content(), nullptr);
  const auto sentences = rig.page.content()->claimSentences();
  std::map<QWidget*, int> reached;
  rig.page.scrollArea()->setFocus(Qt::TabFocusReason);
  QWidget* start = QApplication::focusWidget();
  ASSERT_EQ(start, rig.page.scrollArea());
  for (int step = 0; step < 200; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    if (now == start) break;
    ++reached[now];
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(now);
    EXPECT_FALSE(element->text(QAccessible::Name).trimmed().isEmpty()) << now->metaObject()->className();
    EXPECT_TRUE(element->state().focused) << now->metaObject()->className();
    // Tab shows previews; none takes the keys.
    EXPECT_EQ(now->window(), &rig.page);
  }
  EXPECT_EQ(QApplication::focusWidget(), start) << "Tab goes round the page";
  for (auto* sentence : sentences)
    EXPECT_EQ(reached[sentence->trigger()], 1) << sentence->accessibleName().toStdString();
}

TEST(YouPageView, KeyboardScrollsThePage) {
  Rig rig;
  rig.store.state = ready();
  rig.page.resize(1194, 700);
  rig.page.show();
  QApplication::processEvents();
  QScrollBar* bar = rig.page.scrollArea()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  rig.page.scrollArea()->setFocus();
  QTest::keyClick(rig.page.scrollArea(), Qt::Key_PageDown);
  EXPECT_GT(bar->value(), 0);
  const int paged = bar->value();
  QTest::keyClick(rig.page.scrollArea(), Qt::Key_Up);
  EXPECT_LT(bar->value(), paged);
}

}  // namespace
}  // namespace orlune

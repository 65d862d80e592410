#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

#include "testing/contrast_check.h"
#include "testing/focus_ring_check.h"
#include "testing/qt_test_application.h"
#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/callout_view.h"
#include "ui/components/views/clamped_text.h"
#include "ui/components/views/control_pill.h"
#include "ui/components/views/empty_state_view.h"
#include "ui/components/views/pinned_controls_page.h"
#include "ui/components/views/plain_link_button.h"
#include "ui/components/views/section_header.h"
#include "ui/components/views/theme_button.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {
namespace {

QApplication& controlsApp() { return testing::qtTestApplication(); }

void controlsKeep(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

// With $ORLUNE_HOLD_MS set, keeps a window up that long so a screen reader
// or an accessibility dump can look at it.
void controlsHoldForInspection(QWidget& window) {
  const char* hold = std::getenv("ORLUNE_HOLD_MS");
  if (hold == nullptr || *hold == '\0') return;
  window.setWindowTitle(QStringLiteral("Controls"));
  window.show();
  QEventLoop loop;
  QTimer::singleShot(std::atoi(hold), &loop, &QEventLoop::quit);
  loop.exec();
}

struct ControlsTest : ::testing::Test {
  ControlsTest() { controlsApp(); }
  QtTheme qt;
  LiveTheme theme{qt};
};

const QStringList kControlsPeriods{QStringLiteral("Week"), QStringLiteral("Two weeks"),
                                   QStringLiteral("Three months"), QStringLiteral("All")};

TEST_F(ControlsTest, PillKeepsOneWidthForEveryValueAndNeverShrinks) {
  struct Look {
    QString title;
    std::optional<IconGlyph> icon;
  };
  for (const Look& look : {Look{{}, std::nullopt}, Look{QStringLiteral("Period"), std::nullopt},
                           Look{QStringLiteral("Period"), IconGlyph::calendar}}) {
    ControlPill pill(theme, kControlsPeriods, 0);
    pill.setTitle(look.title);
    pill.setIcon(look.icon);
    const QSize first = pill.sizeHint();
    for (int i : {3, 2, 0, 1, 0}) {
      pill.setSelected(i);
      EXPECT_EQ(pill.sizeHint(), first) << look.title.toStdString() << " " << i;
    }
    // In a container far too narrow the pill keeps its full width.
    QWidget narrow;
    auto* row = new QHBoxLayout(&narrow);
    row->setContentsMargins(0, 0, 0, 0);
    auto* inside = new ControlPill(theme, kControlsPeriods, 3, &narrow);
    inside->setTitle(look.title);
    inside->setIcon(look.icon);
    row->addWidget(inside);
    narrow.resize(40, 30);
    narrow.show();
    QApplication::processEvents();
    EXPECT_EQ(inside->width(), first.width()) << look.title.toStdString();
  }
  // A caption widens the pill; an icon replaces the caption.
  ControlPill plain(theme, kControlsPeriods, 0);
  ControlPill titled(theme, kControlsPeriods, 0);
  titled.setTitle(QStringLiteral("A rather long caption"));
  ControlPill both(theme, kControlsPeriods, 0);
  both.setTitle(QStringLiteral("A rather long caption"));
  both.setIcon(IconGlyph::calendar);
  EXPECT_GT(titled.sizeHint().width(), plain.sizeHint().width());
  EXPECT_LT(both.sizeHint().width(), titled.sizeHint().width());
  EXPECT_EQ(both.accessibleName(), QStringLiteral("Week"));
  EXPECT_EQ(titled.accessibleName(), QStringLiteral("A rather long caption Week"));
}

TEST_F(ControlsTest, PillMenuChecksOnlyTheCurrentValueAndChoosingAnnouncesIt) {
  const QStringList labels{QStringLiteral("Recent"), QStringLiteral("R&D first"), QStringLiteral("Name")};
  ControlPill pill(theme, labels, 1);
  std::vector<int> chosen;
  QObject::connect(&pill, &ControlPill::chosen, [&](int index) { chosen.push_back(index); });
  const auto checkedOf = [&] {
    std::vector<bool> checked;
    for (QAction* action : pill.menu()->actions()) checked.push_back(action->isChecked());
    return checked;
  };
  ASSERT_EQ(pill.menu()->actions().size(), 3);
  // "&" is shown, not read as a shortcut marker.
  EXPECT_EQ(pill.menu()->actions().at(1)->text(), QStringLiteral("R&&D first"));
  EXPECT_EQ(checkedOf(), (std::vector<bool>{false, true, false}));
  pill.menu()->actions().at(2)->trigger();
  EXPECT_EQ(checkedOf(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(pill.selected(), 2);
  EXPECT_EQ(pill.currentLabel(), QStringLiteral("Name"));
  // Choosing the current value again announces nothing; setting from the
  // caller's state never announces.
  pill.menu()->actions().at(2)->trigger();
  pill.setSelected(0);
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_EQ(checkedOf(), (std::vector<bool>{true, false, false}));
  // A screen reader meets a button with a menu, named by its value, and a
  // menu whose one checked item is the value.
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&pill);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->role(), QAccessible::ButtonMenu);
  EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Recent"));
  QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(pill.menu());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->childCount(), 3);
  int checked = 0;
  for (int i = 0; i < menu->childCount(); ++i) {
    EXPECT_EQ(menu->child(i)->role(), QAccessible::MenuItem);
    if (menu->child(i)->state().checked) {
      ++checked;
      EXPECT_EQ(menu->child(i)->text(QAccessible::Name), QStringLiteral("Recent"));
    }
  }
  EXPECT_EQ(checked, 1);
}

TEST_F(ControlsTest, PillTakesFocusAndOpensItsMenuFromTheKeyboard) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* first = new QPushButton(QStringLiteral("Before"), &window);
  auto* pill = new ControlPill(theme, kControlsPeriods, 0, &window);
  row->addWidget(first);
  row->addWidget(pill);
  window.show();
  QApplication::processEvents();
  // Tab from the button before it lands on the pill.
  QWidget* next = first->nextInFocusChain();
  while (next != nullptr && next != first && !(next->focusPolicy() & Qt::TabFocus))
    next = next->nextInFocusChain();
  EXPECT_EQ(next, pill);
  bool opened = false;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      opened = menu == pill->menu();
      menu->close();
    }
  });
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(pill, &enter);
  EXPECT_TRUE(opened);
}

// The link's focus ring goes round its glyph and its whole text, the last
// letter included, clear of them, at the size a layout gives it.
TEST_F(ControlsTest, LinkFocusRingEnclosesTheWholeText) {
  struct Link {
    PlainLinkButton::Style style;
    QString text;
  };
  const Link links[] = {
      {{typography::caption, TextRole::secondary, IconGlyph::chevronLeft, std::nullopt, 4},
       QStringLiteral("Tundra ingest")},
      {{typography::caption, TextRole::secondary, std::nullopt, IconGlyph::chevronRight, 4},
       QStringLiteral("In Tundra ingest")},
      {{typography::body, TextRole::secondary, std::nullopt, std::nullopt, 4}, QStringLiteral("Add a site")},
  };
  for (const Link& link : links) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    auto* button = new PlainLinkButton(theme, link.style, link.text, &window);
    column->addWidget(before);
    column->addWidget(button, 0, Qt::AlignLeft);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(button->size(), button->sizeHint()) << link.text.toStdString();
    const QImage plain = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = button->grab().toImage();
    const testing::FocusRingPixels pixels = testing::focusRingPixels(plain, focused, 2);
    EXPECT_TRUE(testing::focusRingEnclosesText(pixels))
        << link.text.toStdString() << " ring " << pixels.ring.x() << "," << pixels.ring.y() << " "
        << pixels.ring.width() << "x" << pixels.ring.height() << " text " << pixels.text.x() << ","
        << pixels.text.y() << " " << pixels.text.width() << "x" << pixels.text.height() << " near the text "
        << pixels.ringNearText;
    controlsKeep(focused, QStringLiteral("link-focused-") + link.text);
  }
}

TEST_F(ControlsTest, TitleWrapsToTwoLinesThenEllipsisAndIsAHeading) {
  installClampedTextAccessibility();
  struct Case {
    QString title;
    int width;
    int lines;
    bool elided;
  };
  const QString longTitle = QStringLiteral("Multi-day work that carries on from one week into the next one");
  for (const Case& c : {Case{QStringLiteral("Streams"), 300, 1, false}, Case{longTitle, 2000, 1, false},
                        Case{longTitle, 260, 2, true}, Case{longTitle, 80, 2, true}}) {
    SectionHeader header(theme, c.title);
    const QStringList lines = header.title()->linesAt(c.width);
    ASSERT_EQ(lines.size(), c.lines) << c.width;
    EXPECT_EQ(lines.back().endsWith(QChar(0x2026)), c.elided) << lines.back().toStdString();
    EXPECT_EQ(header.title()->heightForWidth(c.width),
              static_cast<int>(std::ceil(c.lines * theme.font(typography::headline).lineStep())));
  }
  SectionHeader header(theme, QStringLiteral("<b>Streams</b>"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(header.title());
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Heading);
  // Data text is plain: the markup is read and shown as it stands.
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("<b>Streams</b>"));
}

TEST_F(ControlsTest, HeaderKeepsTheTitleLeadingAndTheControlsTrailing) {
  for (const bool withControls : {false, true}) {
    QWidget* pill = withControls ? new ControlPill(theme, kControlsPeriods, 0) : nullptr;
    SectionHeader header(theme, QStringLiteral("Streams"), pill);
    header.resize(500, 60);
    header.show();
    QApplication::processEvents();
    EXPECT_EQ(header.title()->x(), 0);
    if (pill != nullptr) {
      EXPECT_EQ(pill->geometry().right(), 499);
      EXPECT_GE(pill->x() - header.title()->geometry().right() - 1, SectionHeader::kSpacing);
    }
  }
}

TEST_F(ControlsTest, AppIconPicksItsPictureAndFitsItWithoutCropping) {
  QPixmap wide(40, 20);
  wide.fill(Qt::red);
  QPixmap square(16, 16);
  square.fill(Qt::blue);
  AppIconView view(theme, 32);
  view.setItem(QStringLiteral("  safari"), std::nullopt, wide, QPixmap());
  EXPECT_EQ(view.content(), AppIconContent::placeholder);
  EXPECT_EQ(view.placeholderLetter(), QStringLiteral("S"));
  EXPECT_EQ(view.accessibleName(), QStringLiteral("  safari icon"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Graphic);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("  safari icon"));
  view.setItem(QStringLiteral("example.com"), QStringLiteral("example.com"), QPixmap(), square);
  EXPECT_EQ(view.content(), AppIconContent::applicationIcon);
  view.setItem(QStringLiteral("example.com"), QStringLiteral("example.com"), wide, square);
  EXPECT_EQ(view.content(), AppIconContent::siteIcon);
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  // 40 × 20 fits as 32 × 16, centred: rows 8 to 23 are red, the rest empty.
  EXPECT_EQ(QColor(image.pixel(16, 16)), QColor(Qt::red));
  EXPECT_EQ(QColor(image.pixel(1, 9)), QColor(Qt::red));
  EXPECT_EQ(qAlpha(image.pixel(16, 3)), 0);
  EXPECT_EQ(qAlpha(image.pixel(16, 28)), 0);
}

TEST_F(ControlsTest, CalloutLeavesNoGapWithoutActionsAndWrapsLongMessages) {
  CalloutView bare(theme, CalloutColor::orange, IconGlyph::triangleAlert,
                   QStringLiteral("Recording is off."));
  auto* actions = new QPushButton(QStringLiteral("Turn on"));
  CalloutView withActions(theme, CalloutColor::orange, IconGlyph::triangleAlert,
                          QStringLiteral("Recording is off."), actions);
  const int width = 400;
  const int badge = static_cast<int>(CalloutLayout::kBadgeSide);
  const int padding = static_cast<int>(CalloutLayout::kPadding);
  const int messageWidth = width - 2 * padding - badge - static_cast<int>(CalloutLayout::kSpacing);
  const int message = bare.message()->heightForWidth(messageWidth);
  EXPECT_EQ(bare.heightForWidth(width), 2 * padding + std::max(badge, message));
  EXPECT_EQ(withActions.heightForWidth(width),
            2 * padding + std::max(badge, message + 8 + actions->sizeHint().height()));
  CalloutView wrapped(theme, CalloutColor::blue, IconGlyph::info,
                      QStringLiteral("Notifications are off for Orlune, so the reminders you set will not "
                                     "appear until they are turned on again in the desktop settings."));
  wrapped.setFixedWidth(260);
  wrapped.resize(260, wrapped.heightForWidth(260) > 0 ? wrapped.heightForWidth(260) : 200);
  wrapped.show();
  QApplication::processEvents();
  EXPECT_GT(wrapped.message()->height(), 2 * QFontMetrics(wrapped.message()->font()).height());
  EXPECT_EQ(wrapped.badgeRect().top(), static_cast<int>(CalloutLayout::kPadding));
  EXPECT_EQ(wrapped.message()->textFormat(), Qt::PlainText);
}

TEST_F(ControlsTest, EmptyStateShowsAButtonOnlyWithTitleAndAction) {
  int pressed = 0;
  const auto act = [&] { ++pressed; };
  struct Case {
    std::optional<QString> title;
    bool action;
    bool button;
  };
  for (const Case& c : {Case{QStringLiteral("Plan a week"), true, true},
                        Case{QStringLiteral("Plan a week"), false, false}, Case{std::nullopt, true, false}}) {
    EmptyStateView view(
        theme, {QStringLiteral("Nothing to show"), QStringLiteral("No blocks yet."), std::nullopt, c.title,
                c.action ? std::function<void()>(act) : std::function<void()>()});
    EXPECT_EQ(view.actionButton() != nullptr, c.button);
    if (view.actionButton() != nullptr) view.actionButton()->click();
  }
  EXPECT_EQ(pressed, 1);
}

TEST_F(ControlsTest, PinnedRowKeepsItsHeightAndOnlyTheContentScrolls) {
  struct Case {
    int controls;
    int row;
  };
  for (const Case c : {Case{40, 123}, Case{100, 146}}) {
    auto* controls = new QWidget;
    controls->setFixedSize(200, c.controls);
    auto* content = new QWidget;
    content->setFixedSize(300, 2000);
    PinnedControlsPage page(true, controls, content);
    page.resize(800, 600);
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(page.controlsRow()->height(), c.row) << c.controls;
    EXPECT_EQ(controls->geometry().bottom() + 1, c.row - 14) << c.controls;
    EXPECT_EQ(controls->x(), 20);
    EXPECT_EQ(content->mapTo(&page, QPoint(0, 0)), QPoint(20, c.row));
    page.scrollArea()->verticalScrollBar()->setValue(500);
    QApplication::processEvents();
    EXPECT_EQ(controls->mapTo(&page, QPoint(0, 0)).y(), c.row - 14 - c.controls);
    EXPECT_EQ(content->mapTo(&page, QPoint(0, 0)).y(), c.row - 500);
  }
  auto* content = new QWidget;
  content->setFixedSize(300, 200);
  PinnedControlsPage still(false, new QWidget, content);
  EXPECT_EQ(still.scrollArea(), nullptr);
}

// Every control, in one picture per look, for a person to look at.
TEST_F(ControlsTest, GalleryDrawsInEveryLook) {
  installClampedTextAccessibility();
  struct Look {
    DesktopAppearance desktop;
    const char* name;
  };
  for (const Look& look : {Look{{DesktopColorScheme::light, false}, "controls-light"},
                           Look{{DesktopColorScheme::dark, false}, "controls-dark"},
                           Look{{DesktopColorScheme::light, true}, "controls-light-increased"},
                           Look{{DesktopColorScheme::dark, true}, "controls-dark-increased"}}) {
    theme.setDesktopAppearance(look.desktop);
    QWidget gallery;
    gallery.setAutoFillBackground(true);
    QPalette palette = theme.palette();
    palette.setColor(QPalette::Window, theme.color(theme::contentFill));
    gallery.setPalette(palette);
    auto* column = new QVBoxLayout(&gallery);
    column->setContentsMargins(0, 0, 0, 0);
    auto* pills = new QWidget;
    auto* pillRow = new QHBoxLayout(pills);
    pillRow->setContentsMargins(0, 0, 0, 0);
    auto* plain = new ControlPill(theme, kControlsPeriods, 1);
    auto* titled = new ControlPill(theme, {QStringLiteral("Recent"), QStringLiteral("Time")}, 0);
    titled->setTitle(QStringLiteral("Sort"));
    auto* iconed = new ControlPill(theme, {QStringLiteral("By stream"), QStringLiteral("By app")}, 0);
    iconed->setIcon(IconGlyph::listSortDescending);
    pillRow->addWidget(plain);
    pillRow->addWidget(titled);
    pillRow->addWidget(iconed);
    pillRow->addStretch(1);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    body->addWidget(new SectionHeader(
        theme,
        QStringLiteral(
            "Streams that carried on across the week, a header long enough to need more than the two lines "
            "a section title may take"),
        new ControlPill(theme, {QStringLiteral("Time"), QStringLiteral("Name")}, 0)));
    auto* icons = new QWidget;
    auto* iconRow = new QHBoxLayout(icons);
    iconRow->setContentsMargins(0, 0, 0, 0);
    QPixmap wide(48, 24);
    wide.fill(QColor(0x3b, 0x82, 0xf6));
    for (const auto& [name, side] : std::vector<std::pair<QString, int>>{{QStringLiteral("safari"), 32},
                                                                         {QStringLiteral("\u00dfach"), 32},
                                                                         {QStringLiteral("  "), 32},
                                                                         {QStringLiteral("terminal"), 20},
                                                                         {QStringLiteral("wide"), 32}}) {
      auto* icon = new AppIconView(theme, side);
      icon->setItem(name, std::nullopt, QPixmap(), name == QStringLiteral("wide") ? wide : QPixmap());
      iconRow->addWidget(icon);
    }
    iconRow->addStretch(1);
    body->addWidget(icons);
    for (const auto color : {CalloutColor::orange, CalloutColor::yellow, CalloutColor::blue,
                             CalloutColor::purple, CalloutColor::secondary}) {
      body->addWidget(new CalloutView(
          theme, color, IconGlyph::triangleAlert,
          QStringLiteral("Screen recording permission is off, so window titles are not recorded."),
          color == CalloutColor::orange ? new QPushButton(QStringLiteral("Open settings")) : nullptr));
    }
    body->addWidget(new EmptyStateView(
        theme,
        {QStringLiteral("No multi-day work yet"), QStringLiteral("Work that spans several days shows here."),
         IconGlyph::calendarRange, QStringLiteral("Plan a week"), [] {}}));
    PinnedControlsPage* page = new PinnedControlsPage(true, pills, content);
    column->addWidget(page);
    gallery.resize(560, 1000);
    gallery.show();
    QApplication::processEvents();
    const QImage image = gallery.grab().toImage();
    EXPECT_FALSE(image.isNull());
    controlsKeep(image, QString::fromLatin1(look.name));
    if (!look.desktop.increasedContrast && look.desktop.colorScheme == DesktopColorScheme::light)
      controlsHoldForInspection(gallery);
  }
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

// The one push button in every style reads at 4.5:1 in both appearances,
// with and without increased contrast, measured on its grabbed picture;
// it points while enabled.
TEST(ThemeButtonTest, EveryStyleReadsInEveryAppearanceAndPoints) {
  controlsApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  for (const bool dark : {false, true}) {
    for (const bool increased : {false, true}) {
      theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
      DesktopAppearance desktop;
      desktop.increasedContrast = increased;
      theme.setDesktopAppearance(desktop);
      QWidget host;
      host.setAutoFillBackground(true);
      QPalette palette = host.palette();
      palette.setColor(QPalette::Window, theme.color(theme::contentFill));
      host.setPalette(palette);
      auto* row = new QHBoxLayout(&host);
      std::vector<ThemeButton*> buttons;
      for (const auto style : {ThemeButton::Style::prominent, ThemeButton::Style::bordered,
                               ThemeButton::Style::plain, ThemeButton::Style::destructive}) {
        auto* button = new ThemeButton(theme, QStringLiteral("Save & Close"), style, &host);
        row->addWidget(button);
        buttons.push_back(button);
      }
      host.show();
      QCoreApplication::processEvents();
      const QImage image = host.grab().toImage();
      controlsKeep(image, QStringLiteral("theme-buttons-%1%2")
                              .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                              .arg(increased ? QStringLiteral("-increased") : QString()));
      for (const ThemeButton* button : buttons) {
        SCOPED_TRACE(::testing::Message() << "dark " << dark << " increased " << increased << " style "
                                          << static_cast<int>(button->buttonStyle()));
        EXPECT_EQ(button->title(), QStringLiteral("Save & Close"));
        EXPECT_EQ(button->accessibleName(), QStringLiteral("Save & Close"));
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        const auto measured =
            testing::measuredContrast(image, testing::grabRectOf(host, *button, image.devicePixelRatio()));
        EXPECT_GE(measured.ratio, 4.5) << testing::describeContrast(measured).toStdString();
      }
    }
  }
  EXPECT_EQ(readableInkOn(QColor(6, 91, 163)), QColor(Qt::white));
  EXPECT_EQ(readableInkOn(QColor(146, 200, 252)), QColor(8, 24, 40));
}

// A keyboard user sees which button has the focus in every style: the
// pixels the focus changes differ from what was there by 3:1 at least. On
// the prominent style a ring of the accent lay on the accent's own fill.
TEST(ThemeButtonTest, TheFocusRingStandsOutInEveryStyleAndAppearance) {
  controlsApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  for (const bool dark : {false, true}) {
    for (const bool increased : {false, true}) {
      theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
      DesktopAppearance desktop;
      desktop.increasedContrast = increased;
      theme.setDesktopAppearance(desktop);
      for (const auto style : {ThemeButton::Style::prominent, ThemeButton::Style::bordered,
                               ThemeButton::Style::plain, ThemeButton::Style::destructive}) {
        SCOPED_TRACE(::testing::Message() << "dark " << dark << " increased " << increased << " style "
                                          << static_cast<int>(style));
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, theme.color(theme::contentFill));
        window.setPalette(palette);
        auto* column = new QVBoxLayout(&window);
        auto* before = new QPushButton(QStringLiteral("Before"), &window);
        auto* button = new ThemeButton(theme, QStringLiteral("Open Settings"), style, &window);
        column->addWidget(before);
        column->addWidget(button, 0, Qt::AlignLeft);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QImage plain = window.grab(QRect(button->geometry())).toImage();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = window.grab(QRect(button->geometry())).toImage();
        const double strongest = testing::strongestFocusChange(plain, focused);
        EXPECT_GE(strongest, 3.0);
      }
    }
  }
}

}  // namespace
}  // namespace orlune

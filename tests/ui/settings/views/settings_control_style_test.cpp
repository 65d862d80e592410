// Settings' text fields, drop-downs and radio buttons are drawn in the
// theme's colours, in light and dark, with a ring in the highlight colour
// while they have the keyboard focus; measured on grabbed pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

#include "privacy_pages_rig.h"
#include "testing/contrast_check.h"
#include "testing/focus_ring_check.h"
#include "ui/components/views/theme_control_style.h"
#include "ui/settings/views/calendar_source_chooser_view.h"
#include "ui/settings/views/settings_switch.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {
namespace {

using namespace testing_settings;

// The colour a grab shows at a point of a control (in its own logical
// pixels).
QColor controlStyleSample(const QImage& image, const QWidget& root, const QWidget& control, QPoint local) {
  const double ratio = image.devicePixelRatio();
  const QPoint at = control.mapTo(&root, local);
  return image.pixelColor(static_cast<int>(std::floor((at.x() + 0.5) * ratio)),
                          static_cast<int>(std::floor((at.y() + 0.5) * ratio)));
}

QColor controlStyleOver(const QColor& below, const QColor& above) {
  const double a = above.alphaF();
  return QColor::fromRgbF(below.redF() * (1 - a) + above.redF() * a,
                          below.greenF() * (1 - a) + above.greenF() * a,
                          below.blueF() * (1 - a) + above.blueF() * a);
}

bool controlStyleNear(const QColor& a, const QColor& b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// A radio button's indicator is this many pixels square, at its left.
constexpr int kControlStyleIndicatorSide = 20;

std::string controlStyleName(const QColor& colour) { return colour.name().toStdString(); }

// The ring the control's style gives the focused control.
QColor controlStyleRing(const QWidget& control) {
  const auto* style = qobject_cast<const ThemeControlStyle*>(control.style());
  return style != nullptr ? style->focusRing() : QColor();
}

// A window holding the Data page, the Privacy page and the calendar row's
// source choice, active so that a control can take the keyboard.
struct ControlStyleRig {
  explicit ControlStyleRig(bool dark) {
    for (PrivacyPagesRig* each : {&rig, &privacyRig})
      each->theme_.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    data = rig.page(SettingsSection::Body::data).release();
    privacy = privacyRig.page(SettingsSection::Body::privacy).release();
    chooser = new CalendarSourceChooserView(rig.theme_, rig.localizer, {});
    CalendarSourceChooserState state;
    state.desktopInstalled = true;
    state.source = CalendarSourceChoice::desktop;
    state.desktopCalendars = std::vector<DesktopCalendarChoice>{};
    chooser->setState(state);
    column->addWidget(chooser);
    column->addWidget(data, 1);
    column->addWidget(privacy, 1);
    window.setPalette(rig.theme_.palette());
    window.setAutoFillBackground(true);
    window.resize(kHistoryWindowContentSize.width - NavigationRailMetrics::width,
                  kHistoryWindowContentSize.height * 2);
    window.show();
    QApplication::setActiveWindow(&window);
    active = QTest::qWaitForWindowActive(&window);
    rig.pump();
    privacyRig.pump();
  }

  QImage grab() { return window.grab().toImage(); }

  // Each page follows its own rig's section.
  PrivacyPagesRig rig;
  PrivacyPagesRig privacyRig;
  QWidget window;
  SettingsPage* data = nullptr;
  SettingsPage* privacy = nullptr;
  CalendarSourceChooserView* chooser = nullptr;
  bool active = false;
};

TEST(SettingsControlStyleTest, FieldsDropDownsAndRadioButtonsWearTheThemeAndAFocusRing) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ControlStyleRig rig(dark);
    ASSERT_TRUE(rig.active);
    LiveTheme& theme = rig.rig.theme_;
    auto* picker = rig.data->findChild<QComboBox*>();
    auto* search = rig.privacy->findChild<QLineEdit*>();
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(search, nullptr);
    QRadioButton* chosen = rig.chooser->desktopOption();
    QRadioButton* other = rig.chooser->folderOption();
    ASSERT_TRUE(chosen->isChecked());
    ASSERT_FALSE(other->isChecked());
    const QColor tint = theme.tint();
    const QColor faint = theme.color(theme::foreground5);

    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QImage image = rig.grab();
    for (QWidget* box : std::initializer_list<QWidget*>{picker, search}) {
      SCOPED_TRACE(box->metaObject()->className());
      const int middle = box->height() / 2;
      // The box holds the faint fill of a bordered theme button over the
      // card beside it, and no ring while the keyboard is elsewhere.
      const QColor card = controlStyleSample(image, rig.window, *box, {-3, middle});
      const QColor fill = controlStyleSample(image, rig.window, *box, {5, middle});
      const QColor expected = controlStyleOver(card, faint);
      EXPECT_TRUE(controlStyleNear(fill, expected, 3))
          << controlStyleName(fill) << " for " << controlStyleName(expected);
      EXPECT_FALSE(controlStyleNear(controlStyleSample(image, rig.window, *box, {1, middle}),
                                    controlStyleRing(*box), 40));
      // Its text (the choice, or the field's placeholder) reads at 4.5:1.
      const auto measured =
          testing::measuredContrast(image, testing::grabRectOf(rig.window, *box, image.devicePixelRatio()));
      EXPECT_GT(measured.inkPixels, 0);
      EXPECT_GE(measured.ratio, 4.5) << testing::describeContrast(measured).toStdString();
    }
    // The chosen radio button is filled with the highlight colour; the
    // other one holds the faint fill inside its outline.
    const QPoint mark(kControlStyleIndicatorSide / 2, chosen->height() / 2);
    const QColor chosenFill = controlStyleSample(image, rig.window, *chosen, mark - QPoint(5, 0));
    EXPECT_TRUE(controlStyleNear(chosenFill, tint, 3))
        << controlStyleName(chosenFill) << " for " << controlStyleName(tint);
    const QColor card = controlStyleSample(image, rig.window, *other, {-3, other->height() / 2});
    const QColor otherFill = controlStyleSample(image, rig.window, *other, mark);
    EXPECT_TRUE(controlStyleNear(otherFill, controlStyleOver(card, faint), 3))
        << controlStyleName(otherFill) << " for " << controlStyleName(controlStyleOver(card, faint));
    EXPECT_FALSE(controlStyleNear(controlStyleSample(image, rig.window, *chosen, {1, mark.y()}),
                                  controlStyleRing(*chosen), 40));

    // With the keyboard, each wears a ring of the highlight colour at its
    // edge (a radio button's around its circle), standing out from the page
    // at 3:1.
    for (QWidget* control : std::initializer_list<QWidget*>{picker, search, chosen}) {
      SCOPED_TRACE(control->metaObject()->className());
      const QColor page = controlStyleSample(image, rig.window, *control, {-3, control->height() / 2});
      control->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(QTest::qWaitFor([&] { return control->hasFocus(); }, 2000));
      image = rig.grab();
      const QColor ring = controlStyleSample(image, rig.window, *control, {1, control->height() / 2});
      const QColor expected = controlStyleRing(*control);
      EXPECT_TRUE(controlStyleNear(ring, expected, 12))
          << controlStyleName(ring) << " for " << controlStyleName(expected);
      EXPECT_GE(testing::contrastRatio(ring, page), 3.0)
          << controlStyleName(ring) << " on " << controlStyleName(page);
    }

    // A switch's ring, painted by the switch itself, stands out as much.
    auto* usage = rig.privacy->findChild<SettingsSwitch*>();
    ASSERT_NE(usage, nullptr);
    picker->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage plain = usage->grab().toImage();
    usage->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return usage->hasFocus(); }, 2000));
    const QImage focused = usage->grab().toImage();
    EXPECT_GE(testing::strongestFocusChange(plain, focused), 3.0);
  }
}

// The Recording page's sliders: the track filled with the highlight colour
// up to a white knob, the rest standing out from the card at 3:1, and a
// ring of the highlight colour around the knob while the keyboard is on it.
TEST(SettingsControlStyleTest, SlidersWearTheThemeAndAFocusRing) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    PrivacyPagesRig rig;
    rig.theme_.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    // The sliders take changes once the stored settings have arrived.
    rig.settings.startObserving();
    rig.pump();
    ASSERT_TRUE(rig.settings.hasLoaded());
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    SettingsPage* page = rig.page(SettingsSection::Body::recording).release();
    column->addWidget(page);
    window.setPalette(rig.theme_.palette());
    window.setAutoFillBackground(true);
    window.resize(kHistoryWindowContentSize.width - NavigationRailMetrics::width,
                  kHistoryWindowContentSize.height);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    rig.pump();
    const QList<QSlider*> sliders = page->findChildren<QSlider*>();
    ASSERT_EQ(sliders.size(), 2);
    LiveTheme& theme = rig.theme_;
    const QColor tint = theme.tint();
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    for (QSlider* slider : sliders) {
      SCOPED_TRACE(slider->accessibleName().toStdString());
      ASSERT_TRUE(slider->isVisible());
      // Somewhere inside the range, so both parts of the track are seen.
      slider->setValue(slider->minimum() + (slider->maximum() - slider->minimum()) / 2);
      QApplication::processEvents();
      constexpr int handle = ThemeControlStyle::kSliderHandleSide;
      const int knob = QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), slider->value(),
                                                       slider->width() - handle) +
                       handle / 2;
      const int middle = slider->height() / 2;
      ASSERT_GT(knob - 14, 3);
      ASSERT_LT(knob + 14, slider->width() - 3);
      QImage image = window.grab().toImage();
      const QColor card = controlStyleSample(image, window, *slider, {-3, middle});
      const QColor filled = controlStyleSample(image, window, *slider, {knob - 14, middle});
      const QColor empty = controlStyleSample(image, window, *slider, {knob + 14, middle});
      const QColor centre = controlStyleSample(image, window, *slider, {knob, middle});
      EXPECT_TRUE(controlStyleNear(filled, tint, 3))
          << controlStyleName(filled) << " for " << controlStyleName(tint);
      EXPECT_GE(testing::contrastRatio(empty, card), 3.0)
          << controlStyleName(empty) << " on " << controlStyleName(card);
      EXPECT_TRUE(controlStyleNear(centre, QColor(255, 255, 255), 3)) << controlStyleName(centre);
      // No ring while the keyboard is elsewhere; with it, the knob wears one.
      const QPoint ringAt(knob, middle - ThemeControlStyle::kSliderKnobSide / 2 - 2);
      EXPECT_FALSE(controlStyleNear(controlStyleSample(image, window, *slider, ringAt),
                                    controlStyleRing(*slider), 40));
      slider->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(QTest::qWaitFor([&] { return slider->hasFocus(); }, 2000));
      image = window.grab().toImage();
      if (const char* folder = std::getenv("ORLUNE_GRAB_DIR");
          folder != nullptr && *folder != '\0' && slider == sliders.front()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        image.save(QDir(QString::fromLocal8Bit(folder))
                       .filePath(QStringLiteral("recording-sliders-%1.png")
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
      }
      const QColor ring = controlStyleSample(image, window, *slider, ringAt);
      const QColor expected = controlStyleRing(*slider);
      EXPECT_TRUE(controlStyleNear(ring, expected, 12))
          << controlStyleName(ring) << " for " << controlStyleName(expected);
      EXPECT_GE(testing::contrastRatio(ring, card), 3.0)
          << controlStyleName(ring) << " on " << controlStyleName(card);
      slider->clearFocus();
    }
  }
}

// The arrows still move the choice between the radio buttons.
TEST(SettingsControlStyleTest, ArrowsMoveTheRadioChoice) {
  ControlStyleRig rig(false);
  ASSERT_TRUE(rig.active);
  rig.chooser->desktopOption()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.chooser->desktopOption()->hasFocus(); }, 2000));
  QTest::keyClick(rig.chooser->desktopOption(), Qt::Key_Down);
  EXPECT_TRUE(rig.chooser->folderOption()->hasFocus());
  EXPECT_TRUE(rig.chooser->folderOption()->isChecked());
}

}  // namespace
}  // namespace orlune

#include "ui/components/views/theme_control_style.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOption>
#include <algorithm>

#include "ui/components/views/qt_paths.h"
#include "ui/components/views/theme_button.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

// A box has the corners of a theme button; a tick box is rounder than
// Qt's, a circle is a circle.
constexpr double kControlBoxRadius = 6;
constexpr double kControlMarkSide = 14;
constexpr double kControlMarkRadius = 4;
constexpr int kControlChevronSide = 10;
constexpr int kControlClearSide = 14;
// The text of a box starts this far further in than Fusion's.
constexpr int kControlTextInset = 4;
constexpr double kControlDisabledOpacity = 0.45;

bool controlEnabled(const QStyleOption& option) { return (option.state & QStyle::State_Enabled) != 0; }

bool controlFocused(const QStyleOption& option) {
  return controlEnabled(option) && (option.state & QStyle::State_HasFocus) != 0;
}

double ratioOf(const QWidget* widget) { return widget != nullptr ? widget->devicePixelRatioF() : 1.0; }

}  // namespace

ThemeControlStyle::ThemeControlStyle(LiveTheme& theme)
    : QProxyStyle(QStringLiteral("Fusion")), theme_(theme) {}

QColor ThemeControlStyle::boxFill(QStyle::State state) const {
  if ((state & (State_On | State_Sunken)) != 0) return theme_.color(theme::foreground10);
  if ((state & State_MouseOver) != 0 && (state & State_Enabled) != 0) return theme_.color(theme::foreground8);
  return theme_.color(theme::foreground5);
}

// The outline of an empty tick box and the track of a switch that is off:
// 3:1 against the card in light and dark.
QColor ThemeControlStyle::sliderTrack() const { return theme_.color({ThemeColor::mutedInk, 0.75}); }

QColor ThemeControlStyle::focusRing() const { return controlFocusRing(theme_); }

void ThemeControlStyle::drawBox(const QStyleOption& option, QPainter& painter, const QColor& fill) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (!controlEnabled(option)) painter.setOpacity(kControlDisabledOpacity);
  const QRectF outer(option.rect);
  const QRectF box = outer.adjusted(1, 1, -1, -1);
  painter.fillPath(continuousRoundedRectPath(box, kControlBoxRadius), fill);
  painter.setPen(QPen(theme_.color(theme::hairline), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(continuousRoundedRectPath(box.adjusted(0.5, 0.5, -0.5, -0.5), kControlBoxRadius - 0.5));
  if (controlFocused(option)) {
    painter.setPen(QPen(focusRing(), 2));
    painter.drawPath(continuousRoundedRectPath(box, kControlBoxRadius));
  }
  painter.restore();
}

void ThemeControlStyle::drawIndicator(const QStyleOption& option, QPainter& painter, bool round) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (!controlEnabled(option)) painter.setOpacity(kControlDisabledOpacity);
  const QPointF centre = QRectF(option.rect).center();
  const double half = kControlMarkSide / 2;
  const QRectF mark(centre.x() - half, centre.y() - half, kControlMarkSide, kControlMarkSide);
  const auto shape = [round](const QRectF& rect, double radius) {
    QPainterPath path;
    if (round)
      path.addEllipse(rect);
    else
      path.addRoundedRect(rect, radius, radius);
    return path;
  };
  const bool on = (option.state & (State_On | State_NoChange)) != 0;
  if (on) {
    const QColor tint = theme_.tint();
    const QColor ink = readableInkOn(tint);
    painter.fillPath(shape(mark, kControlMarkRadius), tint);
    if (round) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(ink);
      painter.drawEllipse(centre, 3, 3);
    } else if ((option.state & State_NoChange) != 0) {
      painter.fillRect(QRectF(centre.x() - 4, centre.y() - 1, 8, 2), ink);
    } else {
      const int side = static_cast<int>(kControlMarkSide) - 2;
      const QPixmap& tick =
          theme_.qt().icon(IconGlyph::check, ink, side, painter.device()->devicePixelRatioF());
      painter.drawPixmap(QPointF(centre.x() - side / 2.0, centre.y() - side / 2.0), tick);
    }
  } else {
    // Off, the outline stands out from the card at 3:1, as a switch's
    // track does.
    painter.fillPath(shape(mark, kControlMarkRadius), theme_.color(theme::foreground5));
    painter.setPen(QPen(theme_.color({ThemeColor::mutedInk, 0.75}), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape(mark.adjusted(0.75, 0.75, -0.75, -0.75), kControlMarkRadius - 0.75));
  }
  if (controlFocused(option)) {
    painter.setPen(QPen(focusRing(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape(mark.adjusted(-2, -2, 2, 2), kControlMarkRadius + 2));
  }
  painter.restore();
}

void ThemeControlStyle::drawSlider(const QStyleOptionSlider& option, QPainter& painter,
                                   const QWidget* widget) const {
  const QRect handle = subControlRect(CC_Slider, &option, SC_SliderHandle, widget);
  const bool horizontal = option.orientation == Qt::Horizontal;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (!controlEnabled(option)) painter.setOpacity(kControlDisabledOpacity);
  const QPointF centre = QRectF(handle).center();
  if ((option.subControls & SC_SliderGroove) != 0) {
    // The track runs under the knob's whole travel, on whole pixels so its
    // middle rows are solid.
    const int ring = (kSliderHandleSide - kSliderKnobSide) / 2;
    const int thickness = kSliderTrackThickness;
    QRectF track;
    if (horizontal) {
      const int top = handle.top() + (handle.height() - thickness) / 2;
      track = QRectF(option.rect.left() + ring, top, option.rect.width() - 2 * ring, thickness);
    } else {
      const int left = handle.left() + (handle.width() - thickness) / 2;
      track = QRectF(left, option.rect.top() + ring, thickness, option.rect.height() - 2 * ring);
    }
    const double radius = thickness / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(sliderTrack());
    painter.drawRoundedRect(track, radius, radius);
    // Filled from the start of the range (the left, or the bottom of an
    // upright slider, unless turned round) to the knob's middle.
    const bool fromFar =
        horizontal ? option.upsideDown != (option.direction == Qt::RightToLeft) : !option.upsideDown;
    QRectF filled = track;
    if (horizontal) {
      if (fromFar)
        filled.setLeft(centre.x());
      else
        filled.setRight(centre.x());
    } else {
      if (fromFar)
        filled.setTop(centre.y());
      else
        filled.setBottom(centre.y());
    }
    painter.setBrush(theme_.tint());
    painter.drawRoundedRect(filled, radius, radius);
  }
  if ((option.subControls & SC_SliderHandle) != 0) {
    const bool pressed =
        (option.activeSubControls & SC_SliderHandle) != 0 && (option.state & State_Sunken) != 0;
    const double half = kSliderKnobSide / 2.0;
    const QRectF knob(centre.x() - half, centre.y() - half, kSliderKnobSide, kSliderKnobSide);
    painter.setBrush(pressed ? QColor(236, 236, 236) : QColor(255, 255, 255));
    painter.setPen(QPen(QColor(0, 0, 0, 70), 1));
    painter.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
    if (controlFocused(option)) {
      painter.setPen(QPen(focusRing(), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(knob.adjusted(-2, -2, 2, 2));
    }
  }
  painter.restore();
  if ((option.subControls & SC_SliderTickmarks) != 0 && option.tickPosition != QSlider::NoTicks) {
    QStyleOptionSlider ticks = option;
    ticks.subControls = SC_SliderTickmarks;
    QProxyStyle::drawComplexControl(CC_Slider, &ticks, &painter, widget);
  }
}

void ThemeControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
  switch (element) {
    case PE_PanelLineEdit:
      if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
          frame != nullptr && frame->lineWidth > 0) {
        // A line edit is always "sunken": its fill stays the resting one.
        drawBox(*option, *painter, boxFill(option->state & ~(State_Sunken | State_On)));
        return;
      }
      break;
    case PE_FrameLineEdit:
      return;  // the panel draws the frame
    case PE_IndicatorRadioButton:
      drawIndicator(*option, *painter, true);
      return;
    case PE_IndicatorCheckBox:
      drawIndicator(*option, *painter, false);
      return;
    case PE_FrameFocusRect:
      // The indicator or the knob wears the ring, not the label.
      if (qobject_cast<const QRadioButton*>(widget) != nullptr ||
          qobject_cast<const QCheckBox*>(widget) != nullptr ||
          qobject_cast<const QSlider*>(widget) != nullptr)
        return;
      break;
    default:
      break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ThemeControlStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                           QPainter* painter, const QWidget* widget) const {
  if (control == CC_ComboBox) {
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (combo != nullptr && !combo->editable) {
      drawBox(*option, *painter, boxFill(option->state));
      const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
      const QColor ink =
          theme_.color(textRoleColor(TextRole::secondary, theme_.appearance().increasedContrast));
      const QPixmap& chevron =
          theme_.qt().icon(IconGlyph::chevronDown, ink, kControlChevronSide, ratioOf(widget));
      painter->save();
      if (!controlEnabled(*option)) painter->setOpacity(kControlDisabledOpacity);
      painter->drawPixmap(QPointF(arrow.center().x() - kControlChevronSide / 2.0 + 0.5,
                                  arrow.center().y() - kControlChevronSide / 2.0 + 0.5),
                          chevron);
      painter->restore();
      return;
    }
  }
  if (control == CC_Slider) {
    if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option); slider != nullptr) {
      drawSlider(*slider, *painter, widget);
      return;
    }
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int ThemeControlStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                   const QWidget* widget) const {
  switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
      return kIndicatorSide;
    case PM_SliderThickness:
    case PM_SliderControlThickness:
    case PM_SliderLength:
      return kSliderHandleSide;
    default:
      break;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize ThemeControlStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                          const QSize& contents, const QWidget* widget) const {
  QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
  if (type == CT_ComboBox || type == CT_LineEdit) {
    size.setHeight(std::max(size.height(), kBoxHeight));
    if (type == CT_ComboBox) size.rwidth() += 2 * kControlTextInset;
  }
  return size;
}

QRect ThemeControlStyle::subElementRect(SubElement element, const QStyleOption* option,
                                        const QWidget* widget) const {
  const QRect rect = QProxyStyle::subElementRect(element, option, widget);
  if (element == SE_LineEditContents) return rect.adjusted(kControlTextInset, 0, -kControlTextInset, 0);
  return rect;
}

QRect ThemeControlStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl part, const QWidget* widget) const {
  QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
  if (control == CC_ComboBox && part == SC_ComboBoxEditField)
    return rect.adjusted(kControlTextInset, 0, 0, 0);
  if (control == CC_Slider && part == SC_SliderHandle) {
    // Fusion sets the handle a pixel high; in the middle, the knob's ring
    // is not cut off at the top.
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (slider != nullptr && slider->tickPosition == QSlider::NoTicks) {
      if (slider->orientation == Qt::Horizontal)
        rect.moveTop(option->rect.top() + (option->rect.height() - rect.height()) / 2);
      else
        rect.moveLeft(option->rect.left() + (option->rect.width() - rect.width()) / 2);
    }
  }
  return rect;
}

QIcon ThemeControlStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                      const QWidget* widget) const {
  if (icon == SP_LineEditClearButton) {
    const QColor ink = theme_.color(textRoleColor(TextRole::tertiary, theme_.appearance().increasedContrast));
    return QIcon(theme_.qt().icon(IconGlyph::circleX, ink, kControlClearSide, ratioOf(widget)));
  }
  return QProxyStyle::standardIcon(icon, option, widget);
}

// The page is darker than a card in dark and lighter in light, so a ring
// that stands out from the card stands out from the page as well.
QColor controlFocusRing(const LiveTheme& theme) {
  const QColor page = theme.color(theme::contentFill);
  const QColor card = theme.color({ThemeColor::glassCardFill});
  const double a = card.alphaF();
  const QColor cardOnPage =
      QColor::fromRgbF(page.redF() * (1 - a) + card.redF() * a, page.greenF() * (1 - a) + card.greenF() * a,
                       page.blueF() * (1 - a) + card.blueF() * a);
  return inkReadableOn(theme.tint(), cardOnPage, 3.0);
}

void useThemeControlStyle(QWidget& control, LiveTheme& theme) {
  auto* style = theme.findChild<ThemeControlStyle*>(QString(), Qt::FindDirectChildrenOnly);
  if (style == nullptr) {
    style = new ThemeControlStyle(theme);
    style->setParent(&theme);
  }
  control.setStyle(style);
  // Its texts in the theme's inks, also below a parent without the theme's
  // palette.
  const auto follow = [&control, &theme] {
    QPalette palette = theme.palette();
    // A placeholder reads at 4.5:1 on the box's fill.
    palette.setColor(QPalette::PlaceholderText,
                     theme.color(textRoleColor(TextRole::secondary, theme.appearance().increasedContrast)));
    control.setPalette(palette);
  };
  follow();
  QObject::connect(&theme, &LiveTheme::changed, &control, follow);
}

}  // namespace orlune

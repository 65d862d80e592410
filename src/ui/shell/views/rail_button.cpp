#include "ui/shell/views/rail_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/qt_paths.h"
#include "ui/shell/navigation_rail_model.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {

namespace {

// From one background to another (an invalid colour is none), the
// missing end taking the other's colour at no opacity.
QColor railFade(QColor from, QColor to, qreal t) {
  if (t >= 1) return to.isValid() ? to : QColor(0, 0, 0, 0);
  if (!from.isValid() && !to.isValid()) return QColor(0, 0, 0, 0);
  if (!from.isValid()) from = QColor(to.red(), to.green(), to.blue(), 0);
  if (!to.isValid()) to = QColor(from.red(), from.green(), from.blue(), 0);
  const auto mix = [&](float a, float b) { return a + (b - a) * static_cast<float>(t); };
  QColor out;
  out.setRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
              mix(from.alphaF(), to.alphaF()));
  return out;
}

class RailButtonAccessible final : public QAccessibleWidget {
 public:
  explicit RailButtonAccessible(RailButton* button) : QAccessibleWidget(button, QAccessible::Button) {
    addControllingSignal(QStringLiteral("clicked(bool)"));
  }

  RailButton* button() const { return static_cast<RailButton*>(widget()); }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return button()->look().label;
      case QAccessible::Description:
      case QAccessible::Value:
        return button()->look().spokenValue;
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.selectable = true;
    s.selected = button()->isRailSelected();
    return s;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (button()->isEnabled()) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& action) override {
    if (action == pressAction()) {
      button()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }
};

QAccessibleInterface* railButtonAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("orlune::RailButton") && object && object->isWidgetType()) {
    return new RailButtonAccessible(static_cast<RailButton*>(object));
  }
  return nullptr;
}

}  // namespace

void installRailButtonAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(railButtonAccessibleFactory);
    return true;
  }();
  (void)installed;
}

RailButton::RailButton(Kind kind, LiveTheme& theme, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), theme_(theme) {
  installRailButtonAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  PointingHandCursor::install(this);
  backgroundFade_.setStartValue(0.0);
  backgroundFade_.setEndValue(1.0);
  connect(&backgroundFade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    backgroundProgress_ = value.toReal();
    update();
  });
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

const ThemeFont& RailButton::font() const {
  return theme_.font(kind_ == Kind::section ? typography::captionStrong : typography::navigation);
}

int RailButton::itemHeight() const {
  const int line = static_cast<int>(std::ceil(font().lineStep()));
  return kind_ == Kind::section ? std::max(NavigationRailMetrics::sectionMinimumHeight, line) : line;
}

QSize RailButton::sizeHint() const { return {NavigationRailMetrics::width, itemHeight()}; }

QMargins RailButton::focusRingRoom() const {
  if (kind_ == Kind::section) return {};
  const int room = NavigationRailMetrics::focusRingRoom;
  return {room, room, room, room};
}

QRect RailButton::itemRect() const { return rect().marginsRemoved(focusRingRoom()); }

bool RailButton::hitButton(const QPoint& pos) const { return itemRect().contains(pos); }

void RailButton::setLook(const Look& look) {
  if (look == look_) return;
  const bool backgroundChanged = look.background != look_.background;
  const bool selectionChanged = look.isSelected != look_.isSelected;
  const QString oldName = look_.label;
  if (backgroundChanged && kind_ == Kind::section) {
    // A change of hover fades quickly; selecting is immediate.
    fadingFrom_ = shownBackground_;
    shownBackground_ = look.background;
    const int duration = look.isSelected || look_.isSelected ? 0 : theme_.animationMs(theme::quickAnimation);
    backgroundFade_.stop();
    if (duration > 0) {
      backgroundFade_.setDuration(duration);
      backgroundFade_.setEasingCurve(LiveTheme::easing(theme::quickAnimation));
      backgroundProgress_ = 0;
      backgroundFade_.start();
    } else {
      backgroundProgress_ = 1;
    }
  } else {
    shownBackground_ = look.background;
  }
  look_ = look;
  setText(look.label);
  setAccessibleName(look.label);
  setAccessibleDescription(look.spokenValue);
  if (selectionChanged && QAccessible::isActive()) {
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
  update();
}

void RailButton::setPresence(qreal presence) {
  if (presence_ == presence) return;
  presence_ = presence;
  update();
}

void RailButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(presence_);
  const QRectF bounds = itemRect();
  if (kind_ == Kind::section) {
    const QColor fill =
        railFade(fadingFrom_ ? theme_.color(*fadingFrom_) : QColor(),
                 shownBackground_ ? theme_.color(*shownBackground_) : QColor(), backgroundProgress_);
    if (fill.alpha() > 0) {
      painter.fillPath(continuousRoundedRectPath(bounds, NavigationRailMetrics::sectionCornerRadius), fill);
    }
  }
  const ThemeFont& themeFont = font();
  painter.setFont(themeFont.font);
  const qreal inset = kind_ == Kind::section ? NavigationRailMetrics::sectionHorizontalPadding : 0;
  const QRectF textArea = bounds.adjusted(inset, 0, -inset, 0);
  const QFontMetricsF metrics(themeFont.font);
  const qreal badgeRoom =
      look_.showsBadge ? NavigationRailMetrics::badgeDiameter + NavigationRailMetrics::labelSpacing : 0;
  const QString shown =
      metrics.elidedText(look_.label, Qt::ElideRight, std::max<qreal>(textArea.width() - badgeRoom, 0));
  const qreal textWidth = metrics.horizontalAdvance(shown);
  const qreal baseline = bounds.center().y() + (metrics.ascent() - metrics.descent()) / 2;
  painter.setPen(theme_.color(look_.textColor));
  painter.drawText(QPointF(textArea.right() - textWidth, baseline), shown);
  if (look_.showsBadge) {
    const qreal d = NavigationRailMetrics::badgeDiameter;
    const QRectF dot(textArea.right() - textWidth - NavigationRailMetrics::labelSpacing - d,
                     bounds.center().y() - d / 2, d, d);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.color(look_.badgeColor));
    painter.drawEllipse(dot);
  }
  if (keyboardFocus_ && hasFocus()) {
    // A section row's ring is its own edge; a label's ring goes round the
    // label (and its badge) in the room kept around the item, clear of
    // the text by the gap on every side.
    painter.setOpacity(1);
    constexpr qreal ringWidth = 2;
    const qreal offset = NavigationRailMetrics::focusRingGap + ringWidth / 2;
    const QRectF around = kind_ == Kind::section
                              ? bounds.adjusted(1, 1, -1, -1)
                              : QRectF(textArea.right() - textWidth - badgeRoom, bounds.top(),
                                       textWidth + badgeRoom, bounds.height())
                                    .adjusted(-offset, -offset, offset, offset)
                                    .intersected(QRectF(rect()).adjusted(1, 1, -1, -1));
    painter.setPen(QPen(theme_.tint(), ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectPath(around, NavigationRailMetrics::sectionCornerRadius / 2.0));
  }
}

void RailButton::focusInEvent(QFocusEvent* event) {
  keyboardFocus_ = event->reason() != Qt::MouseFocusReason;
  QAbstractButton::focusInEvent(event);
  update();
}

void RailButton::focusOutEvent(QFocusEvent* event) {
  keyboardFocus_ = false;
  QAbstractButton::focusOutEvent(event);
  update();
}

void RailButton::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    if (!event->isAutoRepeat()) click();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void RailButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  Q_EMIT hoverEntered();
}

void RailButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  Q_EMIT hoverLeft();
}

}  // namespace orlune

#include "ui/onboarding/views/onboarding_parts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "ui/components/views/clamped_text.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

class GraphicAccessible : public QAccessibleWidget {
 public:
  explicit GraphicAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* onboardingAccessibleFactory(const QString&, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  const QString role = object->property("orluneAccessibleRole").toString();
  if (role == QLatin1String("graphic")) return new GraphicAccessible(static_cast<QWidget*>(object));
  // A named container: read once as the context of the control entered.
  if (role == QLatin1String("group"))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
  return nullptr;
}

bool isActivationKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

void installOnboardingAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(onboardingAccessibleFactory);
}

OnboardingSwitch::OnboardingSwitch(LiveTheme& theme, const QString& name, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(name);
  setFixedSize(sizeHint());
  PointingHandCursor::install(this);
  connect(&theme_, &LiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void OnboardingSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
  const double radius = track.height() / 2;
  QColor fill = isChecked() ? theme_.tint() : theme_.color(theme::foreground10);
  if (!isEnabled()) fill.setAlphaF(fill.alphaF() * 0.45);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(track, radius, radius);
  const double knob = track.height() - 4;
  const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
  painter.setBrush(QColor(Qt::white));
  painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
  if (hasFocus()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme_.tint(), 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 1, radius + 1);
  }
}

OnboardingProgressDots::OnboardingProgressDots(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  installOnboardingAccessibility();
  setObjectName(QStringLiteral("onboardingProgress"));
  setProperty("orluneAccessibleRole", QStringLiteral("graphic"));
  setFixedSize(sizeHint());
  connect(&theme_, &LiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void OnboardingProgressDots::setStep(int step, const QString& label) {
  step_ = step;
  setAccessibleName(label);
  update();
}

QSize OnboardingProgressDots::sizeHint() const { return {20 + 11 * 6 + 11 * 4, 6}; }

void OnboardingProgressDots::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  double x = 0;
  for (const OnboardingProgressDot& dot : onboardingProgressDots(step_)) {
    painter.setOpacity(dot.opacity);
    painter.setBrush(theme_.color(dot.reached ? theme::selectionFill : theme::foreground10));
    painter.drawRoundedRect(QRectF(x, 0, dot.width, dot.height), dot.height / 2, dot.height / 2);
    x += dot.width + 4;
  }
}

OnboardingKeycap::OnboardingKeycap(LiveTheme& theme, const QString& label, QWidget* parent)
    : QWidget(parent), theme_(theme), label_(label) {
  setAccessibleName(label);
  setFixedSize(sizeHint());
}

QSize OnboardingKeycap::sizeHint() const {
  const QFontMetrics metrics(theme_.font(typography::bodyStrong).font);
  return {std::max(20, metrics.horizontalAdvance(label_) + 8) + 8, 20};
}

void OnboardingKeycap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
  painter.setBrush(theme_.color(theme::glassCardFill));
  painter.setPen(QPen(theme_.color(theme::glassHairline), 0.5));
  painter.drawRoundedRect(box, 6, 6);
  painter.setFont(theme_.font(typography::bodyStrong).font);
  painter.setPen(theme_.color(textRoleColor(TextRole::secondary, false)));
  painter.drawText(rect(), Qt::AlignCenter, label_);
}

OnboardingHairline::OnboardingHairline(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  setFixedHeight(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OnboardingHairline::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRectF(16, 0, width() - 16, 1), theme_.color(theme::glassDivider));
}

OnboardingButton::OnboardingButton(LiveTheme& theme, const QString& text, Style style, QWidget* parent)
    : QPushButton(text, parent), theme_(theme), style_(style) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoDefault(false);
  setFlat(true);
  PointingHandCursor::install(this);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

void OnboardingButton::setStyle(Style style) {
  style_ = style;
  update();
}

void OnboardingButton::setTrailingArrow(bool arrow) {
  arrow_ = arrow;
  updateGeometry();
  update();
}

void OnboardingButton::setLeadingChevron(bool chevron) {
  chevron_ = chevron;
  updateGeometry();
  update();
}

QSize OnboardingButton::sizeHint() const {
  const QFontMetrics metrics(theme_.font(typography::body).font);
  int width = metrics.horizontalAdvance(text()) + (style_ == Style::plain ? 4 : 24);
  if (arrow_ || chevron_) width += 16;
  return {width, 26};
}

void OnboardingButton::keyPressEvent(QKeyEvent* event) {
  if (isActivationKey(event->key())) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void OnboardingButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QColor ink =
      theme_.color(textRoleColor(style_ == Style::plain ? TextRole::secondary : TextRole::primary, false));
  if (style_ == Style::prominent) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.tint());
    painter.drawRoundedRect(box, 6, 6);
    ink = QColor(Qt::white);
  } else if (style_ == Style::bordered) {
    painter.setPen(QPen(theme_.color(theme::glassHairline), 1));
    painter.setBrush(theme_.color(isDown() ? theme::foreground10 : theme::glassCardFill));
    painter.drawRoundedRect(box, 6, 6);
  }
  if (!isEnabled()) painter.setOpacity(0.45);
  if (hasFocus()) {
    painter.setBrush(Qt::NoBrush);
    if (style_ == Style::prominent) {
      // A ring of the accent would vanish on the accent's fill: white,
      // inside its edge, as its text.
      painter.setPen(QPen(ink, 2));
      painter.drawRoundedRect(box.adjusted(2.5, 2.5, -2.5, -2.5), 4, 4);
    } else {
      painter.setPen(QPen(theme_.tint(), 2));
      painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
  }
  painter.setFont(theme_.font(typography::body).font);
  painter.setPen(ink);
  const QFontMetrics metrics(painter.font());
  const int textWidth = metrics.horizontalAdvance(text());
  const int iconSide = 14;
  const int total = textWidth + ((arrow_ || chevron_) ? iconSide + 4 : 0);
  int x = style_ == Style::plain && chevron_ ? 0 : (width() - total) / 2;
  if (chevron_) {
    painter.drawPixmap(QRect(x, (height() - iconSide) / 2, iconSide, iconSide),
                       theme_.qt().icon(IconGlyph::chevronLeft, ink, iconSide, devicePixelRatioF()));
    x += iconSide + 4;
  }
  painter.drawText(QRect(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
  if (arrow_) {
    painter.drawPixmap(QRect(x + textWidth + 4, (height() - iconSide) / 2, iconSide, iconSide),
                       theme_.qt().icon(IconGlyph::arrowRight, ink, iconSide, devicePixelRatioF()));
  }
}

ClampedText* makeOnboardingText(LiveTheme& theme, const TypographyVariant& variant, TextRole role,
                                const QString& text, QWidget* parent) {
  auto* label = new ClampedText(theme, variant, role, 40, parent);
  label->setText(text);
  return label;
}

QWidget* makeOnboardingIcon(LiveTheme& theme, IconGlyph glyph, ColorRef tint, QWidget* parent) {
  auto* icon = new QLabel(parent);
  icon->setFixedSize(16, 19);
  icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  auto paint = [icon, &theme, glyph, tint] {
    icon->setPixmap(theme.qt().icon(glyph, theme.color(tint), 16, icon->devicePixelRatioF()));
  };
  paint();
  QObject::connect(&theme, &LiveTheme::changed, icon, paint);
  return icon;
}

}  // namespace orlune

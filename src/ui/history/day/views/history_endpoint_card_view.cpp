#include "ui/history/day/views/history_endpoint_card_view.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cstdint>

#include "base/localization.h"
#include "ui/components/views/qt_paths.h"
#include "ui/history/chronology/history_thread_layout.h"
#include "ui/history/day/views/history_clock_text_painter.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

namespace layout = history_thread_layout;

constexpr LocalizedString kEndpointSpoken{
    "%@ at %@", "%@ at %@",
    "History endpoint card for VoiceOver. Placeholders: Day started or Day "
    "ended, the clock time"};

// The sky art, drawn to the card's size: a morning sky with a low sun, a
// daylight sky with clouds, or a night sky with a moon and a few stars. On
// a dark page the morning and daylight skies are dimmed, their sun a soft
// glow, so the card never glares; the night sky is the same in both.
void paintSky(QPainter& painter, const QRectF& r, HistoryEndpointSky sky, bool dark) {
  painter.setPen(Qt::NoPen);
  struct Cloud {
    double x, y, width;
  };
  if (sky == HistoryEndpointSky::morning) {
    QLinearGradient air(r.topLeft(), r.bottomLeft());
    air.setColorAt(0, dark ? QColor(40, 62, 104) : QColor(120, 172, 226));
    air.setColorAt(0.62, dark ? QColor(74, 80, 112) : QColor(190, 206, 228));
    air.setColorAt(1, dark ? QColor(124, 94, 88) : QColor(248, 198, 160));
    painter.fillRect(r, air);
    const QPointF sun(r.right() - r.width() * 0.18, r.bottom() - r.height() * 0.18);
    QRadialGradient glow(sun, r.height() * 0.9);
    glow.setColorAt(0, dark ? QColor(236, 186, 140, 90) : QColor(255, 236, 190, 210));
    glow.setColorAt(0.35, dark ? QColor(220, 160, 120, 34) : QColor(255, 214, 170, 90));
    glow.setColorAt(1, QColor(255, 214, 170, 0));
    painter.fillRect(r, glow);
    painter.setBrush(dark ? QColor(214, 170, 128, 150) : QColor(255, 244, 214));
    painter.drawEllipse(sun, r.height() * 0.16, r.height() * 0.16);
    painter.setBrush(dark ? QColor(255, 255, 255, 22) : QColor(255, 255, 255, 70));
    for (const Cloud cloud : {Cloud{0.34, 0.30, 0.20}, Cloud{0.50, 0.22, 0.14}, Cloud{0.62, 0.42, 0.18}}) {
      painter.drawEllipse(QRectF(r.left() + r.width() * cloud.x, r.top() + r.height() * cloud.y,
                                 r.width() * cloud.width, r.height() * 0.11));
    }
    return;
  }
  if (sky == HistoryEndpointSky::midday) {
    QLinearGradient air(r.topLeft(), r.bottomLeft());
    air.setColorAt(0, dark ? QColor(22, 52, 102) : QColor(38, 112, 214));
    air.setColorAt(1, dark ? QColor(48, 86, 132) : QColor(128, 190, 246));
    painter.fillRect(r, air);
    painter.setBrush(dark ? QColor(255, 255, 255, 24) : QColor(255, 255, 255, 72));
    for (const Cloud cloud : {Cloud{0.30, 0.24, 0.22}, Cloud{0.44, 0.16, 0.16}, Cloud{0.70, 0.52, 0.20}}) {
      painter.drawEllipse(QRectF(r.left() + r.width() * cloud.x, r.top() + r.height() * cloud.y,
                                 r.width() * cloud.width, r.height() * 0.12));
    }
    return;
  }
  QLinearGradient air(r.topLeft(), r.bottomLeft());
  air.setColorAt(0, QColor(14, 24, 54));
  air.setColorAt(0.7, QColor(34, 48, 96));
  air.setColorAt(1, QColor(70, 72, 130));
  painter.fillRect(r, air);
  // Stars at fixed places of a small generator, the same on every paint.
  std::uint32_t state = 0x2545F491u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state % 10'000) / 10'000.0;
  };
  for (int i = 0; i < 38; ++i) {
    const double x = r.left() + next() * r.width();
    const double y = r.top() + next() * r.height() * 0.8;
    const double side = 0.6 + next() * 1.3;
    painter.setBrush(QColor(255, 255, 255, static_cast<int>(90 + next() * 140)));
    painter.drawEllipse(QPointF(x, y), side, side);
  }
  const QPointF moon(r.right() - r.width() * 0.16, r.top() + r.height() * 0.34);
  const double radius = r.height() * 0.15;
  QRadialGradient halo(moon, radius * 3);
  halo.setColorAt(0, QColor(230, 236, 255, 70));
  halo.setColorAt(1, QColor(230, 236, 255, 0));
  painter.setBrush(halo);
  painter.drawEllipse(moon, radius * 3, radius * 3);
  QPainterPath crescent;
  crescent.addEllipse(moon, radius, radius);
  QPainterPath bite;
  bite.addEllipse(moon + QPointF(radius * 0.45, -radius * 0.25), radius * 0.9, radius * 0.9);
  painter.setBrush(QColor(244, 240, 224));
  painter.drawPath(crescent.subtracted(bite));
}

}  // namespace

HistoryEndpointCardView::HistoryEndpointCardView(LiveTheme& theme, Sky sky, QWidget* parent)
    : QWidget(parent), theme_(theme), sky_(sky) {
  setFixedHeight(static_cast<int>(layout::kEndpointCardHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(&theme_, &LiveTheme::changed, this, [this] { update(); });
}

void HistoryEndpointCardView::setSky(Sky sky) {
  if (sky == sky_) return;
  sky_ = sky;
  skyCache_ = QPixmap();
  update();
}

void HistoryEndpointCardView::setTime(const QString& clockText, const QString& spokenLabel) {
  const QString name = QString::fromStdString(
      Localizer{}.format(kEndpointSpoken, {spokenLabel.toStdString(), clockText.toStdString()}));
  if (clockText == clock_ && accessibleName() == name) return;
  clock_ = clockText;
  setAccessibleName(name);
  update();
}

QSize HistoryEndpointCardView::sizeHint() const {
  return QSize(400, static_cast<int>(layout::kEndpointCardHeight));
}

const QPixmap& HistoryEndpointCardView::skyPicture(const QSize& size, double devicePixelRatio) {
  const QSize pixels = size * devicePixelRatio;
  const bool dark = theme_.appearance().dark;
  if (skyCache_.size() == pixels && qFuzzyCompare(skyCache_.devicePixelRatio(), devicePixelRatio) &&
      skyCacheDark_ == dark)
    return skyCache_;
  QPixmap picture(pixels);
  picture.setDevicePixelRatio(devicePixelRatio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  paintSky(painter, r, sky_, dark);
  // The shade that keeps the clock readable: darker on the leading edge.
  QLinearGradient shade(r.topLeft(), r.topRight());
  shade.setColorAt(0, QColor(0, 0, 0, 64));
  shade.setColorAt(1, QColor(0, 0, 0, 5));
  painter.fillRect(r, shade);
  painter.end();
  skyCache_ = std::move(picture);
  skyCacheDark_ = dark;
  return skyCache_;
}

void HistoryEndpointCardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect());
  const QPainterPath outline = continuousRoundedRectPath(card, layout::kEndpointCardCornerRadius);
  painter.save();
  painter.setClipPath(outline);
  painter.drawPixmap(QPointF(0, 0), skyPicture(size(), devicePixelRatioF()));
  painter.restore();

  // The clock, white on the sky, with a soft navy shadow (radius 10, 3
  // down) spread over a few light passes.
  const double baseline = card.height() / 2 + historyClockCapHeight(theme_, HistoryClockStyle::endpoint) / 2;
  const QPointF origin(layout::kEndpointClockPadding, baseline);
  QColor shadow = theme_.color(theme::slateNavy32);
  shadow.setAlphaF(shadow.alphaF() / 5);
  for (const QPointF spread : {QPointF(0, 3), QPointF(-2, 2), QPointF(2, 2), QPointF(-2, 5), QPointF(2, 5),
                               QPointF(0, 6), QPointF(-3, 3.5), QPointF(3, 3.5)}) {
    paintHistoryClockText(painter, theme_, origin + spread, clock_, HistoryClockStyle::endpoint, shadow);
  }
  paintHistoryClockText(painter, theme_, origin, clock_, HistoryClockStyle::endpoint);

  painter.setPen(QPen(theme_.color(theme::white36), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(continuousRoundedRectPath(card.adjusted(0.5, 0.5, -0.5, -0.5),
                                             layout::kEndpointCardCornerRadius - 0.5));
}

}  // namespace orlune

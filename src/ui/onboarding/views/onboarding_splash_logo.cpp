#include "ui/onboarding/views/onboarding_splash_logo.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace orlune {

namespace {

// The sweep takes a second; the whole icon then holds until the splash,
// three seconds in all, gives way (and would loop after that).
constexpr int kSweepFrames = 25;
constexpr int kSweepDelayMs = 40;
constexpr int kWholeIconDelayMs = 2000;

// The icon's ring arcs: each a circle stroked with one dash of its length
// along the circumference, from where the previous one ends.
const QRegularExpression& ringArc() {
  static const QRegularExpression arc(
      QStringLiteral(R"re(stroke-dasharray="([0-9.]+) ([0-9.]+)" stroke-dashoffset="(-?[0-9.]+)")re"));
  return arc;
}

// The icon with its ring drawn up to `reached` of the way round: an arc
// before that point shows, one across it shows up to it, one after it is
// hidden.
QByteArray sweptTo(const QString& svg, double reached) {
  QString out;
  qsizetype from = 0;
  for (auto it = ringArc().globalMatch(svg); it.hasNext();) {
    const auto match = it.next();
    const double length = match.captured(1).toDouble();
    const double circumference = match.captured(2).toDouble();
    const double start = -match.captured(3).toDouble();
    const double shown = std::clamp(reached * circumference - start, 0.0, length);
    out += svg.mid(from, match.capturedStart() - from);
    out += QStringLiteral(R"re(stroke-dasharray="%1 %2" stroke-dashoffset="%3")re")
               .arg(std::max(shown, 0.01))
               .arg(match.captured(2), match.captured(3));
    if (shown <= 0) out += QStringLiteral(R"re( stroke-opacity="0")re");
    from = match.capturedEnd();
  }
  out += svg.mid(from);
  return out.toUtf8();
}

QImage drawn(const QByteArray& svg, QSize box, qreal pixelRatio) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  QSize size = renderer.defaultSize();
  if (size.isEmpty()) size = box;
  size.scale(box, Qt::KeepAspectRatio);
  QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(pixelRatio);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

}  // namespace

std::vector<OnboardingSplashLogo::Frame> OnboardingSplashLogo::drawFrames(const QByteArray& svg, QSize box,
                                                                          qreal pixelRatio) {
  std::vector<Frame> frames;
  const QImage whole = drawn(svg, box, pixelRatio);
  if (whole.isNull()) return frames;
  const QString text = QString::fromUtf8(svg);
  if (ringArc().match(text).hasMatch()) {
    for (int i = 0; i + 1 < kSweepFrames; ++i) {
      // Eased out: quick at first, settling into place.
      const double t = static_cast<double>(i) / (kSweepFrames - 1);
      frames.push_back({drawn(sweptTo(text, 1 - std::pow(1 - t, 3)), box, pixelRatio), kSweepDelayMs});
    }
  }
  frames.push_back({whole, kWholeIconDelayMs});
  return frames;
}

OnboardingSplashLogo::OnboardingSplashLogo(QByteArray svg, QSize box, qreal pixelRatio, QWidget* parent)
    : QLabel(parent) {
  tick_.setSingleShot(true);
  connect(&tick_, &QTimer::timeout, this, [this] { showFrame((shown_ + 1) % frames_.size()); });
  QPointer<OnboardingSplashLogo> self(this);
  drawer_ = std::jthread([self, svg = std::move(svg), box, pixelRatio] {
    auto frames = drawFrames(svg, box, pixelRatio);
    // Handed to the main thread; a logo gone by then takes nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, frames = std::move(frames)]() mutable {
          if (self) self->framesDrawn(std::move(frames));
        },
        Qt::QueuedConnection);
  });
}

OnboardingSplashLogo::~OnboardingSplashLogo() {
  if (drawer_.joinable()) drawer_.join();
}

void OnboardingSplashLogo::stop() {
  stopped_ = true;
  tick_.stop();
  if (!frames_.empty()) showFrame(frames_.size() - 1);
}

void OnboardingSplashLogo::framesDrawn(std::vector<Frame> frames) {
  if (drawer_.joinable()) drawer_.join();
  if (frames.empty()) return;  // the white box stays
  frames_ = std::move(frames);
  showFrame(stopped_ ? frames_.size() - 1 : 0);
}

void OnboardingSplashLogo::showFrame(std::size_t index) {
  shown_ = index;
  setPixmap(QPixmap::fromImage(frames_[index].image));
  if (!stopped_ && frames_.size() > 1) tick_.start(frames_[index].delayMs);
}

}  // namespace orlune

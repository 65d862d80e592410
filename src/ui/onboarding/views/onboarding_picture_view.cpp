#include "ui/onboarding/views/onboarding_picture_view.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr double kCorner = 16;
constexpr double kShadowMargin = 16;  // the shadow's reach below and around the card
constexpr double kAspect = 500.0 / 540.0;

}  // namespace

OnboardingPictureView::OnboardingPictureView(LiveTheme& theme, OnboardingPictureClip::Cache& cache,
                                             OnboardingPicture picture, bool plays,
                                             const QString& accessibleLabel, QWidget* parent)
    : QWidget(parent), theme_(theme), cache_(cache), picture_(picture), plays_(plays) {
  setObjectName(QStringLiteral("onboardingPicture"));
  setAccessibleName(accessibleLabel);
  setProperty("orluneAccessibleRole", QStringLiteral("graphic"));
  setMaximumSize(kMaxWidth + 2 * static_cast<int>(kShadowMargin),
                 kMaxHeight + 2 * static_cast<int>(kShadowMargin));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  tick_.setInterval(kOnboardingPictureTickMs);
  tick_.setTimerType(Qt::PreciseTimer);
  connect(&tick_, &QTimer::timeout, this, &OnboardingPictureView::pollFrame);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    if (theme_.appearance().dark == dark_) return;
    loadClip();
    if (isVisible()) startPlaying();
    update();
  });
  loadClip();
}

void OnboardingPictureView::loadClip() {
  dark_ = theme_.appearance().dark;
  clip_ = OnboardingPictureClip::named(QString::fromStdString(onboardingPictureAssetName(picture_, dark_)),
                                       cache_);
  frame_.reset();
  tick_.stop();
}

std::size_t OnboardingPictureView::displayedFrame() const {
  if (!clip_) return 0;
  return onboardingDisplayedFrame(frame_, clip_->frameCount(), plays_, theme_.reduceMotion());
}

void OnboardingPictureView::startPlaying() {
  tick_.stop();
  frame_.reset();
  if (!clip_ || !onboardingPicturePlays(clip_->frameCount(), plays_, theme_.reduceMotion())) return;
  elapsed_.start();
  frame_ = 0;
  tick_.start();
}

void OnboardingPictureView::pollFrame() {
  if (!clip_ || !elapsed_.isValid()) return;
  const OnboardingPlaybackTick tick =
      onboardingPlaybackTick(clip_->timeline(), static_cast<double>(elapsed_.nsecsElapsed()) / 1e9);
  if (frame_ != tick.frame) {
    frame_ = tick.frame;
    update();
  }
  if (tick.finished) tick_.stop();
}

void OnboardingPictureView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  startPlaying();
}

void OnboardingPictureView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  tick_.stop();  // the frame stays where it was
}

QSize OnboardingPictureView::sizeHint() const {
  return {kMaxWidth + 2 * static_cast<int>(kShadowMargin),
          heightForWidth(kMaxWidth + 2 * int(kShadowMargin))};
}

int OnboardingPictureView::heightForWidth(int width) const {
  const double inner = std::min<double>(width - 2 * kShadowMargin, kMaxWidth);
  return static_cast<int>(std::min<double>(inner * kAspect, kMaxHeight) + 2 * kShadowMargin);
}

QRectF OnboardingPictureView::cardRect() const {
  const QRectF space =
      QRectF(rect()).adjusted(kShadowMargin, kShadowMargin - 4, -kShadowMargin, -kShadowMargin - 4);
  double w = std::min<double>(space.width(), kMaxWidth);
  double h = w * kAspect;
  if (h > space.height()) {
    h = std::min<double>(space.height(), kMaxHeight);
    w = h / kAspect;
  }
  return {space.center().x() - w / 2, space.center().y() - h / 2, w, h};
}

void OnboardingPictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF card = cardRect();
  if (card.width() <= 0 || card.height() <= 0) return;
  shadows_.paint(painter, card, theme_.color(theme::glassCardShadow), kCorner, 12, QPointF(0, 4));
  QPainterPath shape;
  shape.addRoundedRect(card, kCorner, kCorner);
  if (clip_) {
    const QImage& image = clip_->image(displayedFrame());
    if (!image.isNull()) {
      painter.save();
      painter.setClipPath(shape);
      QSizeF fitted = QSizeF(image.size()).scaled(card.size(), Qt::KeepAspectRatio);
      const QRectF target(card.center().x() - fitted.width() / 2, card.center().y() - fitted.height() / 2,
                          fitted.width(), fitted.height());
      painter.drawImage(target, image);
      painter.restore();
    }
  }
  QPen pen(theme_.color(theme::glassHairline), 0.5);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), kCorner, kCorner);
}

}  // namespace orlune

#include "ui/onboarding/views/onboarding_splash_logo.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <utility>

namespace orlune {

namespace {

// A GIF frame without a delay of its own, or one too short to see.
constexpr int kDefaultDelayMs = 100;
constexpr int kShortestDelayMs = 20;

}  // namespace

std::vector<OnboardingSplashLogo::Frame> OnboardingSplashLogo::decodeFrames(const QByteArray& bytes,
                                                                            QSize box) {
  std::vector<Frame> frames;
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  if (!buffer.open(QIODevice::ReadOnly)) return frames;
  QImageReader reader(&buffer, "gif");
  if (!reader.canRead()) return frames;
  QSize scaled = reader.size();
  if (scaled.isValid() && box.isValid()) {
    scaled.scale(box, Qt::KeepAspectRatio);
    reader.setScaledSize(scaled);
  }
  for (QImage image; reader.read(&image);) {
    const int delay = reader.nextImageDelay();
    frames.push_back({image, delay >= kShortestDelayMs ? delay : kDefaultDelayMs});
    if (!reader.canRead()) break;
  }
  return frames;
}

OnboardingSplashLogo::OnboardingSplashLogo(QByteArray bytes, QSize box, QWidget* parent) : QLabel(parent) {
  tick_.setSingleShot(true);
  connect(&tick_, &QTimer::timeout, this, [this] { showFrame((shown_ + 1) % frames_.size()); });
  QPointer<OnboardingSplashLogo> self(this);
  decoder_ = std::jthread([self, bytes = std::move(bytes), box] {
    auto frames = decodeFrames(bytes, box);
    // Handed to the main thread; a logo gone by then takes nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, frames = std::move(frames)]() mutable {
          if (self) self->framesDecoded(std::move(frames));
        },
        Qt::QueuedConnection);
  });
}

OnboardingSplashLogo::~OnboardingSplashLogo() {
  if (decoder_.joinable()) decoder_.join();
}

void OnboardingSplashLogo::stop() {
  stopped_ = true;
  tick_.stop();
}

void OnboardingSplashLogo::framesDecoded(std::vector<Frame> frames) {
  if (decoder_.joinable()) decoder_.join();
  if (frames.empty()) return;  // the white box stays
  frames_ = std::move(frames);
  showFrame(0);
}

void OnboardingSplashLogo::showFrame(std::size_t index) {
  shown_ = index;
  setPixmap(QPixmap::fromImage(frames_[index].image));
  if (!stopped_ && frames_.size() > 1) tick_.start(frames_[index].delayMs);
}

}  // namespace orlune

#include "ui/onboarding/views/onboarding_picture_clip.h"

#include <QFile>

#include "ui/onboarding/gif_frame_delays.h"

namespace orlune {

std::unique_ptr<OnboardingPictureClip> OnboardingPictureClip::fromBytes(QByteArray bytes) {
  const auto delays =
      gifFrameDelays(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!delays || delays->empty()) return nullptr;
  OnboardingPictureTimeline timeline;
  timeline.delays.reserve(delays->size());
  for (const auto& delay : *delays) timeline.delays.push_back(onboardingFrameDelay(delay));
  return std::unique_ptr<OnboardingPictureClip>(
      new OnboardingPictureClip(std::move(bytes), std::move(timeline)));
}

OnboardingPictureClip* OnboardingPictureClip::named(const QString& assetName, Cache& cache) {
  if (auto found = cache.find(assetName); found != cache.end()) return found->second.get();
  QFile file(QStringLiteral(":/onboarding/%1.gif").arg(assetName));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  auto clip = fromBytes(file.readAll());
  if (!clip) return nullptr;
  OnboardingPictureClip* made = clip.get();
  cache.emplace(assetName, std::move(clip));
  return made;
}

OnboardingPictureClip::OnboardingPictureClip(QByteArray bytes, OnboardingPictureTimeline timeline)
    : bytes_(std::move(bytes)), timeline_(std::move(timeline)) {
  restart();
}

void OnboardingPictureClip::restart() {
  reader_.reset();
  buffer_ = std::make_unique<QBuffer>(&bytes_);
  buffer_->open(QIODevice::ReadOnly);
  reader_ = std::make_unique<QImageReader>(buffer_.get(), "gif");
  nextIndex_ = 0;
}

const QImage& OnboardingPictureClip::image(std::size_t index) {
  if (frameCount() == 0) return last_;
  if (index >= frameCount()) index = frameCount() - 1;
  if (lastIndex_ == index) return last_;
  if (index < nextIndex_) restart();
  while (nextIndex_ <= index) {
    QImage frame;
    const bool read = reader_->read(&frame);
    ++nextIndex_;
    if (!read) {
      // A frame that cannot be decoded shows nothing for its moment.
      last_ = QImage();
      lastIndex_.reset();
      if (nextIndex_ > index) return last_;
      continue;
    }
    ++decoded_;
    last_ = std::move(frame);
    lastIndex_ = nextIndex_ - 1;
  }
  return last_;
}

}  // namespace orlune

#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <map>
#include <memory>
#include <optional>

#include "ui/onboarding/onboarding_picture_timeline.h"

namespace orlune {

// One decoded example picture: its timeline, read from the GIF's blocks
// without decoding, and its frames, decoded on demand. GIF frames decode
// only forward, so the clip keeps a reader at the next frame and the last
// frame it made: showing the next frame decodes one, showing the same
// again decodes none, and only a step back starts over. Main thread only.
class OnboardingPictureClip {
 public:
  // No clip when the bytes are not an image or hold no frame.
  static std::unique_ptr<OnboardingPictureClip> fromBytes(QByteArray bytes);
  // The cached clip of a resource (":/onboarding/<name>.gif"), loaded on
  // first use; failures are not cached. The cache lives as long as `cache`.
  using Cache = std::map<QString, std::unique_ptr<OnboardingPictureClip>>;
  static OnboardingPictureClip* named(const QString& assetName, Cache& cache);

  const OnboardingPictureTimeline& timeline() const { return timeline_; }
  std::size_t frameCount() const { return timeline_.frameCount(); }
  // The frame at an index clamped into the clip; a null image when it
  // cannot be decoded.
  const QImage& image(std::size_t index);
  // Frames decoded so far (for tests and benchmarks).
  std::size_t decodedFrames() const { return decoded_; }

 private:
  explicit OnboardingPictureClip(QByteArray bytes, OnboardingPictureTimeline timeline);
  void restart();

  QByteArray bytes_;
  OnboardingPictureTimeline timeline_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QImageReader> reader_;
  std::size_t nextIndex_ = 0;
  std::optional<std::size_t> lastIndex_;
  QImage last_;
  std::size_t decoded_ = 0;
};

}  // namespace orlune

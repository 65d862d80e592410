#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "ui/components/views/surface_shadow_cache.h"
#include "ui/onboarding/onboarding_screen.h"
#include "ui/onboarding/views/onboarding_picture_clip.h"

namespace orlune {

class LiveTheme;

// The framed example picture of a tour screen: the clip of the picture in
// the theme's light or dark version, played once from its first frame to
// its last by elapsed time (polled every 33 ms, so a late tick skips frames
// instead of slowing down) and then resting there; only the last frame
// under reduced motion or when it may not play. A change of light and dark
// plays the other clip from the start. One accessible picture with the
// card's label.
class OnboardingPictureView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 540;
  static constexpr int kMaxHeight = 500;

  OnboardingPictureView(LiveTheme& theme, OnboardingPictureClip::Cache& cache, OnboardingPicture picture,
                        bool plays, const QString& accessibleLabel, QWidget* parent = nullptr);

  std::optional<std::size_t> frame() const { return frame_; }
  std::size_t displayedFrame() const;
  bool isPlaying() const { return tick_.isActive(); }
  OnboardingPictureClip* clip() const { return clip_; }
  // One poll of the playing picture (the timer's body).
  void pollFrame();

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void loadClip();
  void startPlaying();
  QRectF cardRect() const;

  LiveTheme& theme_;
  OnboardingPictureClip::Cache& cache_;
  OnboardingPicture picture_;
  bool plays_;
  bool dark_ = false;
  OnboardingPictureClip* clip_ = nullptr;
  std::optional<std::size_t> frame_;
  QElapsedTimer elapsed_;
  QTimer tick_;
  SurfaceShadowCache shadows_;
};

}  // namespace orlune

#pragma once

#include <QImage>
#include <QLabel>
#include <QSize>
#include <QTimer>
#include <memory>
#include <thread>
#include <vector>

namespace orlune {

// The splash's animated logo. Its frames are decoded away from the main
// thread, so the splash shows at once (the logo's white box) and the logo
// appears and plays, looping, once they are ready. Main thread only, apart
// from the decoding it owns.
class OnboardingSplashLogo final : public QLabel {
 public:
  // `bytes`: the GIF; its frames are scaled to fit `box`.
  OnboardingSplashLogo(QByteArray bytes, QSize box, QWidget* parent = nullptr);
  ~OnboardingSplashLogo() override;

  // Playing stops for good (the splash has ended); a frame shown stays.
  void stop();
  bool framesReady() const { return !frames_.empty(); }
  bool playing() const { return tick_.isActive(); }

  struct Frame {
    QImage image;
    int delayMs = 100;
  };
  // Every frame of the GIF scaled to fit `box`; none when it cannot be
  // read. Runs on any thread.
  static std::vector<Frame> decodeFrames(const QByteArray& bytes, QSize box);

 private:
  void framesDecoded(std::vector<Frame> frames);
  void showFrame(std::size_t index);

  std::vector<Frame> frames_;
  std::size_t shown_ = 0;
  bool stopped_ = false;
  QTimer tick_;
  std::jthread decoder_;
};

}  // namespace orlune

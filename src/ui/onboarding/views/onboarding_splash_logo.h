#pragma once

#include <QImage>
#include <QLabel>
#include <QSize>
#include <QTimer>
#include <memory>
#include <thread>
#include <vector>

namespace orlune {

// The splash's animated logo: the app's icon, its ring's coloured arcs
// sweeping in one after another until the icon stands whole. Its frames
// are drawn from the icon's SVG away from the main thread, so the splash
// shows at once (the logo's white box) and the logo appears and plays,
// looping, once they are ready. Main thread only, apart from the drawing
// it owns.
class OnboardingSplashLogo final : public QLabel {
 public:
  // `svg`: the icon; its frames fit `box`, at `pixelRatio` device pixels
  // a point.
  OnboardingSplashLogo(QByteArray svg, QSize box, qreal pixelRatio, QWidget* parent = nullptr);
  ~OnboardingSplashLogo() override;

  // Playing stops for good (the splash has ended) on the whole icon.
  void stop();
  bool framesReady() const { return !frames_.empty(); }
  bool playing() const { return tick_.isActive(); }

  struct Frame {
    QImage image;
    int delayMs = 40;
  };
  // The sweep's frames, the last one the icon as drawn, each fitting `box`
  // with the icon's proportions; none when `svg` cannot be read. Runs on
  // any thread.
  static std::vector<Frame> drawFrames(const QByteArray& svg, QSize box, qreal pixelRatio);

 private:
  void framesDrawn(std::vector<Frame> frames);
  void showFrame(std::size_t index);

  std::vector<Frame> frames_;
  std::size_t shown_ = 0;
  bool stopped_ = false;
  QTimer tick_;
  std::jthread drawer_;
};

}  // namespace orlune

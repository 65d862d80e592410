#pragma once

#include <QTimer>
#include <QWidget>

namespace orlune {

// A large circular progress indicator without an end: an arc turning once
// a second, painted in the text colour. Spoken by its accessible name.
class IndeterminateSpinner final : public QWidget {
 public:
  explicit IndeterminateSpinner(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {32, 32}; }
  // The angle the arc starts at, in degrees; moves while shown.
  int angle() const { return angle_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer timer_;
  int angle_ = 90;
};

}  // namespace orlune

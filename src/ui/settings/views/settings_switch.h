#pragma once

#include <QAbstractButton>

#include "ui/theme/views/live_theme.h"

namespace orlune {

// The on/off switch of a Settings row: a painted track and knob, tinted in
// the highlight colour when on. A checkable button, so screen readers hear a
// toggle and Space flips it. Its name and description are its row's.
class SettingsSwitch : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kWidth = 32;
  static constexpr int kHeight = 18;

  explicit SettingsSwitch(LiveTheme& theme, QWidget* parent = nullptr);
  // Shows a position without reporting it as the user's change.
  void showOn(bool on);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
};

}  // namespace orlune

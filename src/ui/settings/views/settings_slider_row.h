#pragma once

#include <QWidget>
#include <functional>

#include "base/localization.h"
#include "ui/settings/settings_slider.h"
#include "ui/theme/views/live_theme.h"

class QLabel;
class QSlider;

namespace orlune {

// A 140-pixel slider with its value written beside it in a fixed 32-pixel
// box. The text follows the thumb; `onCommit` runs once when an edit ends:
// on release after a drag, or after each keyboard or click step, never
// while dragging.
class SettingsSliderRow : public QWidget {
  Q_OBJECT

 public:
  SettingsSliderRow(LiveTheme& theme, const Localizer& localizer, SettingsSliderSpec spec,
                    std::function<void(double value)> onCommit, QWidget* parent = nullptr);

  double value() const;
  // Shows a value from elsewhere (the stored one) without committing it;
  // ignored while the user drags.
  void showValue(double value);
  QSlider* slider() const { return slider_; }
  const SettingsSliderSpec& spec() const { return spec_; }
  QString valueText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshText();

  LiveTheme& theme_;
  const Localizer& localizer_;
  SettingsSliderSpec spec_;
  std::function<void(double)> onCommit_;
  QSlider* slider_;
  QLabel* text_;
  bool showing_ = false;
  // While a mouse button holds the slider (a drag, or a press on the groove
  // that repeats its steps) the edit ends with the release.
  bool pressed_ = false;
  int valueAtPress_ = 0;
};

}  // namespace orlune

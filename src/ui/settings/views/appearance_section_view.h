#pragma once

#include <QRadioButton>
#include <QWidget>
#include <array>

#include "base/localization.h"
#include "settings/appearance_store.h"
#include "ui/settings/settings_write.h"
#include "ui/theme/views/live_theme.h"

class QButtonGroup;
class QPushButton;

namespace orlune {

// One highlight swatch: a 20-pixel disc in the colour's accent inside a
// 28-pixel footprint, ringed in its deeper ink when selected. A radio
// button, so the five form one group for screen readers, each by its name.
class HighlightSwatch : public QRadioButton {
  Q_OBJECT

 public:
  HighlightSwatch(LiveTheme& theme, HighlightColor color, QWidget* parent = nullptr);
  HighlightColor color() const { return color_; }
  QSize sizeHint() const override { return {28, 28}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  LiveTheme& theme_;
  HighlightColor color_;
};

// The Appearance page: the theme (Auto, Light, Dark) and the highlight
// colour. A choice is stored first, then shown, then (a theme) applied.
class AppearanceSectionView : public QWidget {
  Q_OBJECT

 public:
  AppearanceSectionView(LiveTheme& theme, const Localizer& localizer, AppearanceStore& store, MetaStore meta,
                        SettingsWrite write, QWidget* parent = nullptr);
  ~AppearanceSectionView() override;

  QPushButton* themeButton(AppearanceTheme theme) const { return themes_[static_cast<int>(theme)]; }
  HighlightSwatch* swatch(HighlightColor color) const { return swatches_[static_cast<int>(color)]; }

 private:
  void follow();

  LiveTheme& theme_;
  const Localizer& localizer_;
  AppearanceStore& store_;
  MetaStore meta_;
  SettingsWrite write_;
  std::array<QPushButton*, 3> themes_{};
  std::array<HighlightSwatch*, 5> swatches_{};
  AppearanceStore::ObserverId observer_ = 0;
};

}  // namespace orlune

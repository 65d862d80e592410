#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/shell/navigation_rail_model.h"
#include "ui/shell/views/rail_button.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

// The 200-pixel column on the leading side of the main window: the five
// primary sections near the top, SETTINGS at the bottom and, while
// Settings is open, its nine sections unfolding beneath SETTINGS. It has no
// navigation of its own: taps go out through the callbacks, and it marks
// what the input says is current.
class NavigationRail : public QWidget {
  Q_OBJECT

 public:
  struct Callbacks {
    std::function<void(const HistorySelection&)> onSelect;
    std::function<void()> onToggleSettings;
    std::function<void(const SettingsSection&)> onSelectSettingsSection;
    std::function<std::string()> today;  // today's day key
  };

  NavigationRail(LiveTheme& theme, Callbacks callbacks, QWidget* parent = nullptr);

  // Shows a new input; opening or closing Settings unfolds or folds the
  // sections (at once while the desktop asks for less motion).
  void setInput(const HistorySelection& selection, const SettingsSection& settingsSection,
                bool hasUncategorized);

  const NavigationRailModel& model() const { return model_; }
  std::optional<SettingsSection::Body> hoveredSection() const { return hovered_; }
  const std::vector<RailButton*>& primaryButtons() const { return primary_; }
  RailButton* settingsButton() const { return settings_; }
  const std::vector<RailButton*>& sectionButtons() const { return sections_; }
  // Whether the unfolding or folding is still running.
  bool isAnimating() const { return unfold_.state() == QAbstractAnimation::Running; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void applyModel();
  void layoutItems();
  void setUnfolded(qreal progress);

  LiveTheme& theme_;
  Callbacks callbacks_;
  NavigationRailInput input_;
  std::optional<SettingsSection::Body> hovered_;
  NavigationRailModel model_;
  std::vector<RailButton*> primary_;
  RailButton* settings_ = nullptr;
  std::vector<RailButton*> sections_;
  QVariantAnimation unfold_;
  qreal unfolded_ = 0;  // 0 folded, 1 Settings' sections shown
};

}  // namespace orlune

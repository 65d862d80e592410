#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QVariantAnimation>
#include <optional>

#include "ui/theme/theme_color.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

// One item of the navigation rail: a real button (Tab reaches it, Space
// and Return press it) that paints its upper-case label aligned to the
// trailing edge, a small dot before it when it carries the badge, and, for
// a Settings section row, its rounded background. The whole rectangle is
// the hit area. Its selected state and the badge's spoken value reach
// assistive technologies.
class RailButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Kind { primary, settings, section };

  struct Look {
    QString label;
    ColorRef textColor;
    bool isSelected = false;
    bool showsBadge = false;
    ColorRef badgeColor;
    std::optional<ColorRef> background;  // section rows only
    QString spokenValue;
    bool operator==(const Look&) const = default;
  };

  RailButton(Kind kind, LiveTheme& theme, QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  void setLook(const Look& look);
  const Look& look() const { return look_; }
  bool isRailSelected() const { return look_.isSelected; }

  // 0 to 1: how far a section row has unfolded (drawn at that opacity).
  void setPresence(qreal presence);
  qreal presence() const { return presence_; }

  QSize sizeHint() const override;
  // The height of one item of this kind.
  int itemHeight() const;
  // The room a primary item or SETTINGS keeps around its label for the
  // keyboard focus ring: the rail gives the button its item's rectangle
  // grown by these margins, and the label and the hit area stay in the
  // item's rectangle. None for a section row, whose ring is its edge.
  QMargins focusRingRoom() const;
  // The item's own rectangle, inside the focus ring's room.
  QRect itemRect() const;

 Q_SIGNALS:
  void hoverEntered();
  void hoverLeft();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Focus reached by the keyboard (not a click) shows a ring.
  bool keyboardFocus_ = false;
  const ThemeFont& font() const;

  Kind kind_;
  LiveTheme& theme_;
  Look look_;
  qreal presence_ = 1;
  // The background shown, animated between looks of a section row.
  std::optional<ColorRef> shownBackground_;
  QVariantAnimation backgroundFade_;
  qreal backgroundProgress_ = 1;
  std::optional<ColorRef> fadingFrom_;
};

// Makes the rail buttons' accessible objects: role button, name the label,
// description the badge's spoken value, and the selected state.
void installRailButtonAccessibility();

}  // namespace orlune

#pragma once

#include <QAbstractButton>
#include <QString>
#include <optional>

#include "ui/panel/today_panel_presentation.h"
#include "ui/theme/icon_glyph.h"
#include "ui/theme/theme_color.h"
#include "ui/theme/typography.h"

namespace orlune {

class LiveTheme;

// What one clickable line of the panel shows, leading to trailing: an
// optional mark or icon, a title over an optional detail, a flexible gap,
// and an optional trailing text or icon. Texts are data and shown plain.
struct PanelLineContent {
  std::optional<TodayPanelMark> mark;
  std::optional<IconGlyph> leadingIcon;
  QString title;
  TypographyVariant titleVariant = typography::bodyStrong;
  ColorRef titleColor{ThemeColor::foreground, 1};
  QString detail;  // empty: a single line
  QString trailing;
  TypographyVariant trailingVariant = typography::body;
  std::optional<IconGlyph> trailingIcon;  // drawn after the trailing text
  ColorRef iconColor{ThemeColor::mutedInk, 1};
  int minimumHeight = 44;
  int spacing = 8;
  bool alignTrailing = false;     // the title block sits at the trailing edge
  bool iconFollowsTitle = false;  // the trailing icon sits right after the title
};

// A plain pointing-hand button drawn as one line of the panel: its whole
// rectangle is the hit area, Return, Enter and Space press it, and screen
// readers hear one button with its accessible name.
class PanelLineButton : public QAbstractButton {
  Q_OBJECT

 public:
  PanelLineButton(LiveTheme& theme, PanelLineContent content, QWidget* parent = nullptr);

  const PanelLineContent& content() const { return content_; }
  void setIncreasedContrast(bool increased);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  LiveTheme& theme_;
  PanelLineContent content_;
  bool increasedContrast_ = false;
};

// Paints a row mark, 8 × 8 centred on `centre`: items a hollow ring, the
// others a filled dot.
void paintPanelRowMark(QPainter& painter, LiveTheme& theme, const TodayPanelMark& mark, QPointF centre,
                       bool increasedContrast);

}  // namespace orlune

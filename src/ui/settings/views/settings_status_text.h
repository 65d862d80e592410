#pragma once

#include <QLabel>

#include "ui/theme/theme_color.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

// One line of plain text in a theme variant and colour, following theme
// changes: the status words of the Permissions page, the outcome line of
// the Data page, the rows of the request ledger. Never rich text, so data
// shows as it stands.
class SettingsStatusText : public QLabel {
  Q_OBJECT

 public:
  SettingsStatusText(LiveTheme& theme, TypographyVariant variant, ColorRef color, QWidget* parent = nullptr);
  void setColor(ColorRef color);
  ColorRef colorRef() const { return color_; }

 private:
  void apply();

  LiveTheme& theme_;
  TypographyVariant variant_;
  ColorRef color_;
};

// The colour of a text role in the theme's current contrast.
ColorRef settingsRoleColor(LiveTheme& theme, TextRole role);

}  // namespace orlune

#include "ui/settings/views/settings_status_text.h"

#include "ui/components/views/theme_button.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {

SettingsStatusText::SettingsStatusText(LiveTheme& theme, TypographyVariant variant, ColorRef color,
                                       QWidget* parent)
    : QLabel(parent), theme_(theme), variant_(variant), color_(color) {
  setTextFormat(Qt::PlainText);
  apply();
  connect(&theme_, &LiveTheme::changed, this, &SettingsStatusText::apply);
}

void SettingsStatusText::setColor(ColorRef color) {
  color_ = color;
  apply();
}

void SettingsStatusText::apply() {
  setFont(theme_.font(variant_).font);
  QPalette palette = this->palette();
  // A status colour (yellow, orange, …) as text reads at 4.5:1 on the
  // card it stands on.
  palette.setColor(QPalette::WindowText,
                   inkReadableOn(theme_.color(color_), theme_.color(theme::contentFill)));
  setPalette(palette);
}

ColorRef settingsRoleColor(LiveTheme& theme, TextRole role) {
  return textRoleColor(role, theme.appearance().increasedContrast);
}

}  // namespace orlune

#include "ui/settings/views/settings_status_text.h"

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
  palette.setColor(QPalette::WindowText, theme_.color(color_));
  setPalette(palette);
}

ColorRef settingsRoleColor(LiveTheme& theme, TextRole role) {
  return textRoleColor(role, theme.appearance().increasedContrast);
}

}  // namespace orlune

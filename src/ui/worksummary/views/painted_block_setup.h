#pragma once

#include <QWidget>

#include "ui/theme/views/live_theme.h"

namespace orlune {

// Readies a widget that paints itself on the page without a surface: a
// translucent background, full width with a height that follows its width,
// and a fresh layout and paint whenever the theme changes.
void setUpPaintedBlock(QWidget& widget, LiveTheme& theme);

}  // namespace orlune

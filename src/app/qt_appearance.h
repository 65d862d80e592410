#pragma once

#include <QString>

#include "settings/appearance.h"

namespace orlune {

// Puts a theme in force for the whole application: system follows the
// desktop's style and palette, light and dark set the Fusion style with a
// palette of their own. Main thread only; make it before windows show.
class QtAppearance {
 public:
  QtAppearance();
  void apply(AppearanceTheme theme);

 private:
  QString desktopStyle_;  // the style the desktop chose, before any of ours
};

}  // namespace orlune

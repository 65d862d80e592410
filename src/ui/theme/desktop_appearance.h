#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "settings/appearance.h"
#include "ui/theme/color_appearance.h"
#include "ui/theme/typography.h"

namespace orlune {

// The desktop's colour-scheme preference.
enum class DesktopColorScheme { noPreference, dark, light };

// What the desktop says about how things should look. Without a desktop
// that says anything: no preference (light), standard contrast, motion on,
// text at its design size.
struct DesktopAppearance {
  DesktopColorScheme colorScheme = DesktopColorScheme::noPreference;
  bool increasedContrast = false;
  bool reduceMotion = false;
  double textScale = 1.0;

  bool operator==(const DesktopAppearance&) const = default;
};

// Tells the desktop's appearance and its changes. Implementations call the
// observer on a thread of their own; receivers move to their thread.
class DesktopAppearanceSource {
 public:
  virtual ~DesktopAppearanceSource() = default;
  virtual DesktopAppearance current() const = 0;
  // Replaces any earlier observer; an empty function removes it.
  virtual void setObserver(std::function<void(const DesktopAppearance&)> observer) = 0;
};

// A source whose values a test or a fixed setting sets.
class FixedDesktopAppearanceSource final : public DesktopAppearanceSource {
 public:
  explicit FixedDesktopAppearanceSource(DesktopAppearance value = {}) : value_(value) {}
  DesktopAppearance current() const override { return value_; }
  void setObserver(std::function<void(const DesktopAppearance&)> observer) override {
    observer_ = std::move(observer);
  }
  // Changes the value and tells the observer, on the caller's thread.
  void set(const DesktopAppearance& value) {
    value_ = value;
    if (observer_) observer_(value_);
  }

 private:
  DesktopAppearance value_;
  std::function<void(const DesktopAppearance&)> observer_;
};

// The colours in force: dark when the stored theme is dark, or when it
// follows the system and the desktop prefers dark; increased contrast from
// the override when one is set, else from the desktop.
ColorAppearance effectiveColorAppearance(AppearanceTheme storedTheme, const DesktopAppearance& desktop,
                                         std::optional<ColorSchemeContrast> contrastOverride = std::nullopt);

}  // namespace orlune

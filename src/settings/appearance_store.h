#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "settings/appearance.h"
#include "settings/meta_store.h"

namespace orlune {

// The application's appearance and highlight colour, read by every window
// and the tray panel. Main thread only. It does not observe `meta`: a value
// written by another path shows at the next start.
class AppearanceStore {
 public:
  // Sets the whole application's appearance: system → no explicit scheme
  // (follow the desktop), light, dark. Main thread only.
  using ApplyTheme = std::function<void(AppearanceTheme)>;
  using ObserverId = std::uint64_t;

  // Reads the theme, then the colour (a failed read is thrown and no store
  // is made), then applies the theme once, so building the store before the
  // first window shows puts the stored appearance in force.
  AppearanceStore(MetaStore metaStore, ApplyTheme apply);
  // The same from the stored theme and colour read before (off the main
  // thread, with the launch's other reads): reads nothing.
  AppearanceStore(MetaStore metaStore, ApplyTheme apply, AppearanceTheme theme, HighlightColor color);

  AppearanceTheme theme() const { return theme_; }
  HighlightColor highlightColor() const { return highlightColor_; }
  // Equal values change nothing and notify nobody. Setting the theme does
  // not apply it.
  void setTheme(AppearanceTheme theme);
  void setHighlightColor(HighlightColor color);

  // The user chose a theme: store it (a failed write is dropped and nothing
  // else happens), show it, and apply it even when it did not change.
  void chooseTheme(AppearanceTheme theme);
  // The user chose a colour: store it (a failed write is dropped), show it.
  void chooseHighlightColor(HighlightColor color);

  // Puts a theme in force for the whole application (the closure given).
  void apply(AppearanceTheme theme) const { apply_(theme); }

  ObserverId addObserver(std::function<void()> observer);
  void removeObserver(ObserverId id);

 private:
  void notify();

  MetaStore metaStore_;
  ApplyTheme apply_;
  AppearanceTheme theme_;
  HighlightColor highlightColor_;
  std::vector<std::pair<ObserverId, std::function<void()>>> observers_;
  ObserverId nextObserverId_ = 1;
};

// Reads the stored theme and applies it, for a window shown before the
// store exists (the start-up window); returns the theme applied. A failed
// read is thrown before anything is applied.
AppearanceTheme applyStoredAppearance(const MetaStore& metaStore, const AppearanceStore::ApplyTheme& apply);

}  // namespace orlune

#include "settings/appearance_store.h"

#include <algorithm>
#include <exception>

namespace orlune {

AppearanceStore::AppearanceStore(MetaStore metaStore, ApplyTheme apply)
    : metaStore_(metaStore),
      apply_(std::move(apply)),
      theme_(metaStore_.appearanceTheme()),
      highlightColor_(metaStore_.highlightColor()) {
  apply_(theme_);
}

AppearanceStore::AppearanceStore(MetaStore metaStore, ApplyTheme apply, AppearanceTheme theme,
                                 HighlightColor color)
    : metaStore_(metaStore), apply_(std::move(apply)), theme_(theme), highlightColor_(color) {
  apply_(theme_);
}

void AppearanceStore::setTheme(AppearanceTheme theme) {
  if (theme == theme_) return;
  theme_ = theme;
  notify();
}

void AppearanceStore::setHighlightColor(HighlightColor color) {
  if (color == highlightColor_) return;
  highlightColor_ = color;
  notify();
}

void AppearanceStore::chooseTheme(AppearanceTheme theme) {
  try {
    metaStore_.setAppearanceTheme(theme);
  } catch (const std::exception&) {
    return;  // not stored, so neither shown nor applied
  }
  setTheme(theme);
  apply_(theme);
}

void AppearanceStore::chooseHighlightColor(HighlightColor color) {
  try {
    metaStore_.setHighlightColor(color);
  } catch (const std::exception&) {
    return;
  }
  setHighlightColor(color);
}

AppearanceStore::ObserverId AppearanceStore::addObserver(std::function<void()> observer) {
  const ObserverId id = nextObserverId_++;
  observers_.emplace_back(id, std::move(observer));
  return id;
}

void AppearanceStore::removeObserver(ObserverId id) {
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [&](const auto& entry) { return entry.first == id; }),
                   observers_.end());
}

void AppearanceStore::notify() {
  const auto snapshot = observers_;
  for (const auto& entry : snapshot) entry.second();
}

AppearanceTheme applyStoredAppearance(const MetaStore& metaStore, const AppearanceStore::ApplyTheme& apply) {
  const AppearanceTheme theme = metaStore.appearanceTheme();
  apply(theme);
  return theme;
}

}  // namespace orlune

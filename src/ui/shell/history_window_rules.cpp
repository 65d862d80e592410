#include "ui/shell/history_window_rules.h"

#include <algorithm>

namespace orlune {

WindowSize historyWindowInitialSize(bool onboardingIsPending) {
  return onboardingIsPending ? kHistoryWindowOnboardingContentSize : kHistoryWindowContentSize;
}

WindowSize historyWindowResize(WindowSize proposed) {
  return {std::max(proposed.width, kHistoryWindowMinimumSize.width),
          std::max(proposed.height, kHistoryWindowMinimumSize.height)};
}

std::optional<std::size_t> historyWindowTargetScreen(const std::vector<ScreenFrames>& screens,
                                                     WindowPoint pointer,
                                                     std::optional<std::size_t> windowScreen,
                                                     std::optional<std::size_t> mainScreen) {
  for (std::size_t i = 0; i < screens.size(); ++i) {
    if (screens[i].frame.contains(pointer)) return i;
  }
  if (windowScreen && *windowScreen < screens.size()) return windowScreen;
  if (mainScreen && *mainScreen < screens.size()) return mainScreen;
  return std::nullopt;
}

WindowPoint historyWindowCenteredOrigin(const WindowFrame& visible, WindowSize windowSize) {
  // The middle of the frame minus half the window, in whole pixels.
  return {visible.x + (visible.width - windowSize.width) / 2,
          visible.y + (visible.height - windowSize.height) / 2};
}

}  // namespace orlune

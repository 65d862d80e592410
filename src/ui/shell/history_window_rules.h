#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace orlune {

// Sizes and positions in logical pixels; y grows downwards.
struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};
struct WindowPoint {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPoint&) const = default;
};
struct WindowFrame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowFrame&) const = default;
  bool contains(WindowPoint point) const {
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
  }
};

// One screen as the window system reports it: its whole frame and the part
// windows may use (without panels and docks).
struct ScreenFrames {
  WindowFrame frame;
  WindowFrame visible;
};

// The main window's and the start-up window's sizes.
inline constexpr WindowSize kHistoryWindowContentSize{1394, 938};
inline constexpr WindowSize kHistoryWindowOnboardingContentSize{970, 720};
inline constexpr WindowSize kHistoryWindowMinimumSize{970, 700};

// The content size a new window opens at.
WindowSize historyWindowInitialSize(bool onboardingIsPending);

// A proposed size with its width and height raised to the minimum; larger
// sizes pass unchanged.
WindowSize historyWindowResize(WindowSize proposed);

// The screen a window is centred on: the first screen whose frame holds the
// pointer, else the window's own screen, else the main screen; none when
// there is none of these (the window system then centres it itself).
std::optional<std::size_t> historyWindowTargetScreen(const std::vector<ScreenFrames>& screens,
                                                     WindowPoint pointer,
                                                     std::optional<std::size_t> windowScreen,
                                                     std::optional<std::size_t> mainScreen);

// The origin that puts a window of this size in the middle of the visible
// frame; the size never changes, so a larger window reaches past its edges.
WindowPoint historyWindowCenteredOrigin(const WindowFrame& visible, WindowSize windowSize);

}  // namespace orlune

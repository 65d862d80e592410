#include "app/window_pointer_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "app/x11_pointer_position.h"

namespace orlune {

WindowPoint logicalPointerPosition(const std::vector<ScaledScreen>& screens, WindowPoint native) {
  for (const ScaledScreen& screen : screens) {
    const double ratio = screen.devicePixelRatio > 0 ? screen.devicePixelRatio : 1;
    const WindowFrame frame{screen.logical.x, screen.logical.y,
                            static_cast<int>(std::lround(screen.logical.width * ratio)),
                            static_cast<int>(std::lround(screen.logical.height * ratio))};
    if (!frame.contains(native)) continue;
    return {frame.x + static_cast<int>(std::floor((native.x - frame.x) / ratio)),
            frame.y + static_cast<int>(std::floor((native.y - frame.y) / ratio))};
  }
  return native;
}

std::unique_ptr<WindowPointerPosition> WindowPointerPosition::makeIfX11() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  return std::make_unique<WindowPointerPosition>();
}

WindowPointerPosition::WindowPointerPosition()
    : ahead_([] { return x11PointerPosition(); }, [] { return x11PointerPosition(); }) {}

std::optional<WindowPoint> WindowPointerPosition::position() {
  const std::optional<WindowPoint> native = ahead_.position();
  if (!native) return std::nullopt;
  std::vector<ScaledScreen> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect frame = screen->geometry();
    screens.push_back({{frame.x(), frame.y(), frame.width(), frame.height()}, screen->devicePixelRatio()});
  }
  return logicalPointerPosition(screens, *native);
}

}  // namespace orlune

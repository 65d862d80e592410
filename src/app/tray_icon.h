#pragma once

#include <QIcon>

namespace orlune {

// The tray icon's picture, drawn at run time so no image file ships.
QIcon makeTrayIcon();

}  // namespace orlune

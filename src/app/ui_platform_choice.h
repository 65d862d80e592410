#pragma once

namespace orlune {

// The UI runs through XWayland in a Wayland session, whatever Qt plugins
// are installed: Qt 6.4's Wayland plugin can neither place a window nor
// give it a layer-shell role (and Debian 12's LayerShellQt is built for
// Qt 5), so the tray panel could only open where the compositor puts a new
// window (tiled on sway, centred on KWin and GNOME); through XWayland it is
// placed where it belongs, and the X11 paths (window activation, the panel's
// hints) stay one. A platform the user names in QT_QPA_PLATFORM is kept.
// Before the application object exists.
void chooseUiPlatform();

}  // namespace orlune

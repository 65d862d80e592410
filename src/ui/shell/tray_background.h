#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orlune {

// Which program hosts the tray icons (the owner of the StatusNotifierItem
// watcher), as far as its look is concerned.
enum class TrayHost : std::uint8_t {
  gnomeShell,  // GNOME's top bar (the AppIndicator extension): black
  plasma,      // KDE Plasma's panel: the colour scheme's window colours
  waybar,      // waybar's bar: its style sheet's, dark as it ships
  other,       // unknown: the app's own palette is the best guess
};

// From the watcher owner's program name (/proc/<pid>/comm) and, when that
// says nothing, $XDG_CURRENT_DESKTOP.
TrayHost trayHostFor(std::string_view ownerProgram, std::string_view currentDesktop);

// Lightness (0–1) of the "BackgroundNormal" colour of kdeglobals'
// [Colors:Window] group ("r,g,b"), or nullopt when it names none.
std::optional<double> plasmaWindowBackgroundLightness(std::string_view kdeglobals);

// Whether the tray behind the icon is dark, or nullopt when the host gives
// no way to tell (then the app's palette decides). `hostLightness` is what
// the host's own settings paint it (Plasma's colour scheme, waybar's style
// sheet), when they tell. Plasma without a colour scheme file is Breeze:
// light; waybar without a readable style is dark, as it ships.
std::optional<bool> trayBackgroundIsDark(TrayHost host, std::optional<double> hostLightness);

}  // namespace orlune

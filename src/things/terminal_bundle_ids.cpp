#include "things/terminal_bundle_ids.h"

#include <algorithm>
#include <array>

namespace orlune::EntityResolver {
namespace {

constexpr std::array<std::string_view, 20> kTerminalBundleIDs = {
    "com.googlecode.iterm2",
    "com.apple.Terminal",
    "dev.warp.Warp-Stable",
    "co.zeit.hyper",
    "net.kovidgoyal.kitty",
    // Linux terminals, by desktop-file id.
    "org.gnome.Terminal",
    "org.gnome.Console",
    "org.gnome.Ptyxis",
    "org.kde.konsole",
    "xfce4-terminal",
    "org.xfce.terminal",
    "com.gexperts.Tilix",
    "terminator",
    "Alacritty",
    "org.alacritty.Alacritty",
    "foot",
    "org.codeberg.dnkl.foot",
    "org.wezfurlong.wezterm",
    "com.mitchellh.ghostty",
    "xterm",
};

}  // namespace

std::span<const std::string_view> terminalBundleIDs() { return kTerminalBundleIDs; }

bool isTerminalBundleID(std::string_view bundleID) {
  return std::find(kTerminalBundleIDs.begin(), kTerminalBundleIDs.end(), bundleID) !=
         kTerminalBundleIDs.end();
}

}  // namespace orlune::EntityResolver

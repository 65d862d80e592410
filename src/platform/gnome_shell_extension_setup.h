#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The extension's two files for a shell of this major version: the form 43
// and 44 load, or the module form of 45 and later.
struct GnomeExtensionFiles {
  std::string_view metadata;
  std::string_view extension;
};
GnomeExtensionFiles gnomeExtensionFilesFor(int shellMajorVersion);
// "43.9" → 43; nullopt for anything else.
std::optional<int> gnomeShellMajorVersion(std::string_view version);

// Sets the app's GNOME Shell extension up for the user, as the user asked:
// unless a copy is installed already (the system's, or the user's), its
// files for the running shell go into the user's extensions folder; then it
// is turned on (`gnome-extensions enable`), which a running shell that knows
// it follows at once and one that does not (a copy it has not loaded)
// follows at the next login.
struct GnomeExtensionSetup {
  std::optional<std::string> busAddress;  // the user's session bus when absent
  // The user's extensions folder ($XDG_DATA_HOME/gnome-shell/extensions when empty).
  std::filesystem::path userFolder;
  std::string enableProgram = "gnome-extensions";
};
// done(true) once the files are in place and the shell was told to turn it
// on. Returns at once; `done` runs on another thread.
void setUpGnomeExtension(const GnomeExtensionSetup& setup, std::function<void(bool)> done);

}  // namespace orlune

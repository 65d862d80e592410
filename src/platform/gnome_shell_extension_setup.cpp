#include "platform/gnome_shell_extension_setup.h"

#include <systemd/sd-bus.h>

#include <charconv>
#include <cstdlib>
#include <thread>

#include "base/file_writing.h"
#include "base/private_folders.h"
#include "platform/bus_connection.h"
#include "platform/desktop_launcher.h"
#include "platform/gnome_extension_files.h"
#include "platform/gnome_shell_front_window.h"

namespace orlune {
namespace {

// The running shell's version (org.gnome.Shell's ShellVersion), or nullopt.
std::optional<int> runningShellMajorVersion(const std::optional<std::string>& address) {
  sd_bus* bus = nullptr;
  int r = openBusConnection(&bus, address);
  std::optional<int> major;
  if (r >= 0) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    char* version = nullptr;
    if (sd_bus_get_property_string(bus, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell",
                                   "ShellVersion", &error, &version) >= 0 &&
        version) {
      major = gnomeShellMajorVersion(version);
    }
    std::free(version);
    sd_bus_error_free(&error);
  }
  if (bus) sd_bus_flush_close_unref(bus);
  return major;
}

}  // namespace

std::optional<int> gnomeShellMajorVersion(std::string_view version) {
  int major = 0;
  const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), major);
  if (error != std::errc() || end == version.data() || major <= 0) return std::nullopt;
  if (end != version.data() + version.size() && *end != '.') return std::nullopt;
  return major;
}

GnomeExtensionFiles gnomeExtensionFilesFor(int shellMajorVersion) {
  if (shellMajorVersion >= 45)
    return {gnome_extension_files::kModuleMetadata, gnome_extension_files::kModuleExtension};
  return {gnome_extension_files::kLegacyMetadata, gnome_extension_files::kLegacyExtension};
}

void setUpGnomeExtension(const GnomeExtensionSetup& setup, std::function<void(bool)> done) {
  std::thread([setup, done = std::move(done)] {
    std::filesystem::path userFolder = setup.userFolder;
    if (userFolder.empty()) {
      const auto folders = gnomeExtensionFolders();
      if (folders.empty()) {
        done(false);
        return;
      }
      userFolder = folders.front();
    }
    std::vector<std::filesystem::path> folders = gnomeExtensionFolders();
    folders.insert(folders.begin(), userFolder);
    if (!gnomeExtensionInstalled(folders)) {
      const int major = runningShellMajorVersion(setup.busAddress).value_or(43);
      const GnomeExtensionFiles files = gnomeExtensionFilesFor(major);
      const auto folder = userFolder / std::string(kGnomeExtensionUUID);
      std::error_code error;
      if (!createPrivateFolders(folder, error) || !writeFileAtomically(folder / "metadata.json", files.metadata, 0644) ||
          !writeFileAtomically(folder / "extension.js", files.extension, 0644)) {
        done(false);
        return;
      }
    }
    const std::vector<std::string> argv = {setup.enableProgram, "enable", std::string(kGnomeExtensionUUID)};
    if (!spawnProgram(argv, [done](bool ok) { done(ok); })) done(false);
  }).detach();
}

}  // namespace orlune

#include "platform/tray_host_probe.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/bounded_file.h"
#include "platform/bus_connection.h"

namespace orlune {

TrayWatcherOwner trayWatcherOwner(const std::optional<std::string>& busAddress) {
  sd_bus* bus = nullptr;
  int r = openBusConnection(&bus, busAddress);
  std::uint32_t pid = 0;
  if (r >= 0) {
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    if (sd_bus_message_new_method_call(bus, &call, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "GetConnectionUnixProcessID") >= 0 &&
        sd_bus_message_append(call, "s", "org.kde.StatusNotifierWatcher") >= 0 &&
        sd_bus_call(bus, call, 250'000, &error, &reply) >= 0) {
      sd_bus_message_read(reply, "u", &pid);
    }
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_error_free(&error);
  }
  if (bus) sd_bus_flush_close_unref(bus);
  if (pid == 0) return {};
  // A /proc file tells no size ahead: read as a stream, one short line.
  std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
  std::string comm;
  if (!std::getline(file, comm)) return {};
  return {pid, comm.substr(0, 64)};
}

std::optional<std::string> waybarStyleOption(const std::vector<std::string>& arguments) {
  std::optional<std::string> style;
  // The program's own name comes first.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") break;
    if ((argument == "-s" || argument == "--style") && i + 1 < arguments.size()) {
      style = arguments[++i];
    } else if (argument.rfind("--style=", 0) == 0) {
      style = argument.substr(8);
    }
  }
  if (style && style->empty()) return std::nullopt;
  return style;
}

namespace {

// The arguments of a running process (/proc/<pid>/cmdline, at most 64 KiB).
std::vector<std::string> processArguments(std::uint32_t pid) {
  std::vector<std::string> arguments;
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string argument;
  std::size_t read = 0;
  while (read < 64 * 1024 && std::getline(file, argument, '\0')) {
    read += argument.size() + 1;
    arguments.push_back(argument);
  }
  return arguments;
}

// The style sheet a running waybar was given, read; a name relative to the
// folder it was started in.
std::optional<WaybarStyleFile> readWaybarStyleOption(std::uint32_t pid) {
  const auto option = waybarStyleOption(processArguments(pid));
  if (!option) return std::nullopt;
  std::filesystem::path file(*option);
  if (file.is_relative()) {
    std::error_code error;
    const auto folder = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error);
    if (error) return std::nullopt;
    file = folder / file;
  }
  auto sheet = readFileAtMost(file, 256 * 1024);
  if (!sheet) return std::nullopt;
  return WaybarStyleFile{file, std::move(*sheet)};
}

}  // namespace

std::string readKdeGlobals() {
  std::filesystem::path folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    folder = config;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    folder = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return readFileAtMost(folder / "kdeglobals", 256 * 1024).value_or(std::string());
}

std::optional<WaybarStyleFile> readWaybarStyle(std::uint32_t waybarPid) {
  if (waybarPid != 0) {
    if (auto given = readWaybarStyleOption(waybarPid)) return given;
  }
  std::vector<std::filesystem::path> folders;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config && *config == '/') folders.push_back(std::filesystem::path(config) / "waybar");
  if (home && *home == '/') {
    folders.push_back(std::filesystem::path(home) / ".config/waybar");
    folders.push_back(std::filesystem::path(home) / "waybar");
  }
  folders.emplace_back("/etc/xdg/waybar");
  for (const auto& folder : folders) {
    if (auto style = readFileAtMost(folder / "style.css", 256 * 1024))
      return WaybarStyleFile{folder / "style.css", std::move(*style)};
  }
  return std::nullopt;
}

}  // namespace orlune
